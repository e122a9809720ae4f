#include "symbols/localsearch.h"

#include "core/displaynames.h"

namespace tarvello {

namespace {

QList<ListMember> select(Database &database, const QByteArray &condition, const QVariant &parameter)
{
    QList<ListMember> symbols;
    for (const sql::Row &row : database.connection().query(
             "SELECT CodeYahoo, NaamYahoo, TypeYahoo, Market FROM query1 WHERE " + condition, {parameter})) {
        if (!row.isNull(0))
            symbols += ListMember{row.text(0), row.text(1), row.text(2), row.text(3)};
    }
    return symbols;
}

/// A search leaves none of its matches without a type, if only an empty one. That is housekeeping: the search
/// itself only reads, and takes no write lock that another program might be holding.
QList<ListMember> search(Database &database, const QByteArray &condition, const QString &parameter)
{
    const QList<ListMember> symbols = select(database, condition, parameter);
    QStringList untyped;
    for (const ListMember &symbol : symbols) {
        if (symbol.type.isEmpty())
            untyped += symbol.code;
    }
    if (!untyped.isEmpty()) {
        database.tryQuietly([&] {
            sql::Connection &db = database.connection();
            sql::Transaction transaction(db);
            for (const QString &code : std::as_const(untyped))
                db.execute("UPDATE fondsen SET typeyahoo = '' WHERE codeyahoo = ? AND typeyahoo IS NULL",
                           {code});
            transaction.commit();
        });
    }
    return symbols;
}

QString makeLikePattern(QString text)
{
    text.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
    return text.replace(u'*', u'%').replace(u'?', u'_');
}

} // namespace

QList<ListMember> symbolsOfMarket(Database &database, int marketId)
{
    QList<ListMember> symbols = select(database, "id = ?", marketId);
    for (ListMember &symbol : symbols) {
        if (const QString name = indexName(symbol.code); !name.isEmpty())
            symbol.name = name.toUpper();
    }
    return symbols;
}

QList<ListMember> searchLocalNames(Database &database, const QString &text)
{
    // Most names are stored with a double quote for an apostrophe, but not all.
    return search(database, R"(replace(NaamYahoo, '''', '"') LIKE ? ESCAPE '\' ORDER BY Market)",
                  u'%' + makeLikePattern(storedText(text)) + u'%');
}

QList<ListMember> searchLocalCode(Database &database, const QString &text)
{
    return search(database, "CodeYahoo = ? ORDER BY id", QString(text).remove(u'*').replace(u'?', u'_'));
}

} // namespace tarvello
