#include "symbols/additions.h"

namespace tarvello {

namespace {

QList<int> changeEach(Database &database, qsizetype count, const std::function<bool(int)> &change)
{
    QList<int> changed;
    sql::Transaction transaction(database.connection());
    for (int place = 0; place < count; ++place) {
        tryQuietly([&] {
            if (change(place))
                changed += place;
        });
    }
    transaction.commit();
    return changed;
}

} // namespace

QList<int> addToDatabase(Services &services, const QList<StoredSymbol> &symbols)
{
    return changeEach(services.database, symbols.size(),
                      [&](int place) { return services.symbols.add(symbols[place]); });
}

QList<int> addToList(Services &services, int listId, const QStringList &codes)
{
    QList<int> added;
    services.database.attempt(services.prompts, [&] {
        added = changeEach(services.database, codes.size(), [&](int place) {
            return services.lists.insertIntoSymbolsPerLists(listId, codes[place]);
        });
    });
    return added;
}

void removeFromDatabase(Services &services, const QStringList &codes)
{
    changeEach(services.database, codes.size(), [&](int place) {
        services.symbols.remove(codes[place]);
        return true;
    });
}

} // namespace tarvello
