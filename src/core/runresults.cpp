#include "core/runresults.h"

#include "core/symbolstore.h"

namespace tarvello {

namespace {

using Problem = RunResults::Problem;

struct Table
{
    QByteArray name;
    QByteArray column;
};

Table tableOf(Problem problem)
{
    if (problem == Problem::NotDownloaded)
        return {"nietgelukt", "ticker"};
    return {problem == Problem::NotFound ? "vervallen" : "verworpen", "codeyahoo"};
}

} // namespace

void RunResults::clearMissing(Keep keep)
{
    sql::Connection &db = m_database.connection();
    sql::Transaction transaction(db);
    for (const QByteArray table : {"tbAgain", "tbAgain2", "verworpen", "vervallen"}) {
        db.execute("DELETE FROM " + table
                       + " WHERE ? OR lower(substr(codeyahoo, -3)) NOT IN ('.as', '.br', '.ls', '.pa')",
                   {keep == Keep::Nothing});
    }
    transaction.commit();
}

void RunResults::clearForNewRun()
{
    sql::Connection &db = m_database.connection();
    sql::Transaction transaction(db);
    clearMissing(Keep::Euronext);
    db.execute("DELETE FROM newtickers");
    db.execute("DELETE FROM nietgelukt");
    transaction.commit();
}

void RunResults::record(const QString &code, Problem problem)
{
    sql::Connection &db = m_database.connection();
    sql::Transaction transaction(db);
    forget(code);
    const Table table = tableOf(problem);
    db.execute("INSERT INTO " + table.name + " (" + table.column + ") VALUES (?)", {storedText(code)});
    transaction.commit();
}

void RunResults::forget(const QString &code)
{
    for (const Problem problem : {Problem::NotDownloaded, Problem::NotFound, Problem::Rejected}) {
        const Table table = tableOf(problem);
        m_database.connection().execute("DELETE FROM " + table.name + " WHERE " + table.column + " = ?",
                                        {storedText(code)});
    }
}

void RunResults::queueForRetry(const NamedSymbol &symbol, Retry retry)
{
    const QByteArray table = retry == Retry::First ? "tbAgain" : "tbAgain2";
    m_database.connection().execute("INSERT OR REPLACE INTO " + table
                                        + " (codeyahoo, naamyahoo) VALUES (?, ?)",
                                    {storedText(symbol.code), storedText(symbol.name)});
}

QStringList RunResults::symbolsWith(Problem problem)
{
    const Table table = tableOf(problem);
    return m_database.connection().texts("SELECT " + table.column + " FROM " + table.name + " ORDER BY 1");
}

QList<TickerChange> RunResults::tickerChanges()
{
    QList<TickerChange> changes;
    for (const sql::Row &row :
         m_database.connection().query("SELECT oldticker, newticker FROM newtickers ORDER BY oldticker"))
        changes += TickerChange{row.text(0), row.text(1)};
    return changes;
}

void RunResults::removeNotFoundSymbols()
{
    sql::Transaction transaction(m_database.connection());
    for (const QString &code : symbolsWith(Problem::NotFound))
        SymbolStore(m_database).removeTicker(code);
    clearMissing(Keep::Euronext);
    transaction.commit();
}

} // namespace tarvello
