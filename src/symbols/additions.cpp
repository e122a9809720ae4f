#include "symbols/additions.h"

namespace tarvello {

namespace {

QList<int> addEach(Database &database, qsizetype count, const std::function<bool(int)> &add)
{
    QList<int> added;
    sql::Transaction transaction(database.connection());
    for (int place = 0; place < count; ++place) {
        tryQuietly([&] {
            if (add(place))
                added += place;
        });
    }
    transaction.commit();
    return added;
}

} // namespace

QList<int> addToDatabase(Services &services, const QList<StoredSymbol> &symbols)
{
    return addEach(services.database, symbols.size(),
                   [&](int place) { return services.symbols.add(symbols[place]); });
}

QList<int> addToList(Services &services, int listId, const QStringList &codes)
{
    QList<int> added;
    tryQuietly([&] {
        added = addEach(services.database, codes.size(), [&](int place) {
            return services.lists.insertIntoSymbolsPerLists(listId, codes[place]);
        });
    });
    return added;
}

} // namespace tarvello
