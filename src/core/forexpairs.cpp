#include "core/forexpairs.h"

namespace tarvello {

QList<ForexPair> ForexPairs::pairs()
{
    QList<ForexPair> result;
    for (const sql::Row &row :
         m_database.connection().query("SELECT ticker, factortype, factor FROM ddetickers ORDER BY rowid"))
        result += ForexPair{row.text(0), {PriceFactor::Kind(row.integer(1)), row.real(2)}};
    return result;
}

void ForexPairs::addSymbol(const QString &symbol, int server)
{
    sql::Connection &db = m_database.connection();
    const QString ticker = symbol.trimmed();
    if (db.execute("UPDATE ddetickers SET dde = ?1 WHERE ticker = ?1 AND ddeserver = ?2", {ticker, server})
        == 0)
        db.execute("INSERT INTO ddetickers (ticker, ddeserver, dde) VALUES (?1, ?2, ?1)", {ticker, server});
}

void ForexPairs::editSymbol(const QString &symbol, PriceFactor factor)
{
    m_database.connection().execute("UPDATE ddetickers SET factor = ?, factortype = ? WHERE ticker = ?",
                                    {factor.value, qToUnderlying(factor.kind), symbol});
}

void ForexPairs::deleteSymbol(const QString &symbol)
{
    m_database.connection().execute("DELETE FROM ddetickers WHERE ticker = ?", {symbol});
}

} // namespace tarvello
