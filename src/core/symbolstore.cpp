#include "core/symbolstore.h"

#include "core/symbolrules.h"
#include "platform/codepage.h"
#include "platform/error.h"

namespace tarvello {

namespace {

constexpr char noMarket[] = "N/A";

QString settledMarketName(const FoundSymbol &found)
{
    if (found.code.trimmed().endsWith(u"=X"))
        return "Currency";
    if (isIndex(found.code))
        return "Indices";

    QString name = found.market;
    if (name.isEmpty())
        name = marketOfSuffix(found.code.sliced(found.code.indexOf(u'.') + 1));
    return name.trimmed().isEmpty() ? QString(noMarket) : name.remove(u'\r');
}

bool isComplete(const StoredSymbol &symbol)
{
    return !symbol.code.isEmpty() && !symbol.name.isEmpty() && symbol.marketId != 0;
}

QByteArray oldListColumn(int listNumber)
{
    if (listNumber < 1)
        throw Error(Error::InvalidArgument, "Not a list number");
    return "list" + QByteArray::number(listNumber);
}

} // namespace

QList<Market> SymbolStore::markets()
{
    QList<Market> result;
    for (const sql::Row &row : m_database.connection().query("SELECT id, Market FROM markt ORDER BY Market"))
        result += Market{row.integer(0), row.text(1)};
    return result;
}

QString SymbolStore::marketString()
{
    return m_database.connection()
        .texts("SELECT '0|8|' || ifnull(Market, '') || ? FROM markt ORDER BY id", {QString(crlf)})
        .join(QString());
}

int SymbolStore::marketId(const QString &name)
{
    sql::Connection &db = m_database.connection();
    for (const sql::Row &row : db.query("SELECT id FROM markt WHERE Market = ?", {storedText(name)}))
        return row.integer(0);
    db.execute("INSERT INTO markt (Market) VALUES (?)", {storedText(name)});
    return db.lastInsertedId();
}

std::optional<StoredSymbol> SymbolStore::find(const QString &code)
{
    for (const sql::Row &row : m_database.connection().query(
             "SELECT codeyahoo, naamyahoo, marktid, typeyahoo FROM fondsen WHERE codeyahoo = ?", {code}))
        return StoredSymbol{row.text(0), row.text(1), row.integer(2), row.text(3)};
    return std::nullopt;
}

SymbolComparison SymbolStore::compareAndCorrect(const FoundSymbol &found, TypeCheck typeCheck)
{
    SymbolComparison result;
    if (found.name.isEmpty())
        return result;

    sql::Connection &db = m_database.connection();
    sql::Transaction transaction(db);
    const QString market = settledMarketName(found);
    result.marketId = marketId(market);
    const StoredSymbol fresh{found.code, storedText(found.name), result.marketId, storedText(found.type)};

    const auto stored = find(found.code);
    if (!stored) {
        queue("newticker", fresh);
        transaction.commit();
        return result;
    }

    result.notFound = false;
    result.storedType = stored->type;
    result.marketChanged = stored->marketId != 0 && stored->marketId != fresh.marketId;
    result.nameChanged = !storedText(stored->name).contains(fresh.name, Qt::CaseInsensitive);
    result.typeChanged =
        typeCheck == TypeCheck::Compare && !fresh.type.isEmpty() && stored->type != fresh.type;
    if (result.marketChanged)
        queue("newmarket", fresh);
    if (result.nameChanged)
        queue("newname", fresh);
    if (result.typeChanged)
        queue("newtype", fresh);

    // A search that knows no market, or no type, leaves the stored one alone.
    const bool knowsMarket = market != QLatin1String(noMarket);
    if (result.nameChanged || result.typeChanged || (result.marketChanged && knowsMarket)) {
        db.execute("UPDATE fondsen SET naamyahoo = ?, typeyahoo = ifnull(nullif(?, ''), typeyahoo), "
                   "marktid = ifnull(?, marktid) WHERE codeyahoo = ?",
                   {fresh.name, fresh.type, knowsMarket ? QVariant(fresh.marketId) : QVariant(), fresh.code});
    }
    transaction.commit();
    return result;
}

void SymbolStore::queue(const QByteArray &table, const StoredSymbol &symbol)
{
    m_database.connection().execute("INSERT INTO " + table
                                        + " (marktid, codeyahoo, naamyahoo, typeyahoo) VALUES (?, ?, ?, ?)",
                                    {symbol.marketId, symbol.code, symbol.name, symbol.type});
}

void SymbolStore::clearChangeQueues()
{
    sql::Connection &db = m_database.connection();
    sql::Transaction transaction(db);
    for (const QByteArray table : {"newname", "newmarket", "newtype", "newticker"})
        db.execute("DELETE FROM " + table);
    transaction.commit();
}

bool SymbolStore::insert(const StoredSymbol &symbol)
{
    return m_database.connection().execute(
               "INSERT OR IGNORE INTO fondsen (codeyahoo, naamyahoo, marktid, typeyahoo) VALUES (?, ?, ?, ?)",
               {symbol.code, symbol.name, symbol.marketId, symbol.type})
           > 0;
}

bool SymbolStore::add(const StoredSymbol &symbol)
{
    const QString type = isIndex(symbol.code) ? QString("Index") : storedText(symbol.type);
    return isComplete(symbol) && insert({symbol.code, storedText(symbol.name), symbol.marketId, type});
}

bool SymbolStore::addOrUpdate(const StoredSymbol &symbol)
{
    if (!isComplete(symbol))
        return false;
    const int changed =
        m_database.connection().execute("UPDATE fondsen SET naamyahoo = ?, marktid = ? WHERE codeyahoo = ?",
                                        {storedText(symbol.name), symbol.marketId, symbol.code});
    return changed > 0 || add(symbol);
}

bool SymbolStore::addToList(const StoredSymbol &symbol, int listId)
{
    sql::Connection &db = m_database.connection();
    sql::Transaction transaction(db);
    insert({symbol.code, storedText(symbol.name), symbol.marketId, "Unknown"});
    const int added = db.execute("INSERT OR IGNORE INTO SymbolsPerList (listID, codeyahoo) VALUES (?, ?)",
                                 {listId, symbol.code});
    transaction.commit();
    return added > 0;
}

void SymbolStore::addFromMarketFile(const QString &code, const QString &name, int marketId)
{
    insert({code, name, marketId, isIndex(code) ? QString("Indices") : QString("Stock")});
}

void SymbolStore::changeName(const QString &code, const QString &name)
{
    if (!name.trimmed().isEmpty())
        m_database.connection().execute("UPDATE fondsen SET naamyahoo = ? WHERE codeyahoo = ?", {name, code});
}

void SymbolStore::changeTicker(const QString &oldCode, const QString &newCode)
{
    const QString from = storedText(oldCode);
    const QString to = storedText(newCode);
    sql::Connection &db = m_database.connection();
    sql::Transaction transaction(db);
    // Where the new code has a row already, that row stays and the old code's goes.
    for (const QByteArray table : {"fondsen", "SymbolsPerList"}) {
        db.execute("UPDATE OR IGNORE " + table + " SET codeyahoo = ?2 WHERE codeyahoo = ?1", {from, to});
        db.execute("DELETE FROM " + table + " WHERE codeyahoo = ?1 AND codeyahoo <> ?2", {from, to});
    }
    db.execute("INSERT INTO newtickers (oldticker, newticker) VALUES (?, ?)", {from, to});
    transaction.commit();
}

void SymbolStore::removeTicker(const QString &code)
{
    m_database.connection().execute("DELETE FROM fondsen WHERE codeyahoo = ?", {storedText(code)});
}

void SymbolStore::remove(const QString &code)
{
    sql::Connection &db = m_database.connection();
    sql::Transaction transaction(db);
    db.execute("DELETE FROM fondsen WHERE codeyahoo = ?", {code});
    db.execute("DELETE FROM SymbolsPerList WHERE codeyahoo = ?", {code});
    transaction.commit();
}

QString SymbolStore::setOldListFlag(const QString &code, int listNumber, bool member)
{
    m_database.connection().execute(
        "UPDATE fondsen SET " + oldListColumn(listNumber) + " = ? WHERE codeyahoo = ?", {member, code});
    return find(code).value_or(StoredSymbol()).name;
}

void SymbolStore::clearOldList(int listNumber)
{
    const QByteArray column = oldListColumn(listNumber);
    m_database.connection().execute("UPDATE fondsen SET " + column + " = 0 WHERE " + column);
}

} // namespace tarvello
