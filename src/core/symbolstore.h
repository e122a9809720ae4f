#pragma once

#include "core/database.h"

#include <optional>

namespace tarvello {

inline constexpr int indicesMarketId = 89;

struct Market
{
    int id = 0;
    QString name;
};

/// A row of table fondsen.
struct StoredSymbol
{
    QString code;
    QString name;
    int marketId = 0;
    QString type;
};

/// A symbol as the on-line search found it.
struct FoundSymbol
{
    QString code;
    QString name;
    QString market; ///< may be empty
    QString type;   ///< may be empty
};

/// How a found symbol compared with the stored one.
struct SymbolComparison
{
    bool notFound = true;
    int marketId = 0;
    QString storedType;
    bool marketChanged = false;
    bool nameChanged = false;
    bool typeChanged = false;
};

/// Tables fondsen and markt. Every operation is all or nothing, and throws Error when it fails.
/// Put a sql::Transaction around many of them.
class SymbolStore
{
public:
    enum class TypeCheck { Compare, Skip };

    explicit SymbolStore(Database &database) : m_database(database) {}

    /// By name.
    QList<Market> markets();

    /// A Vision 2000 header line for each market, in the order in which they are stored.
    QString marketString();

    /// The id of the market with this name, which is added when it is missing.
    int marketId(const QString &name);
    int unknownMarketId() { return marketId("Unknown"); }
    int currencyMarketId() { return marketId("Currency"); }

    std::optional<StoredSymbol> find(const QString &code);

    /// Corrects the stored symbol's name, market and type where they differ, and notes each difference in its
    /// change queue. A symbol that is not stored is only noted.
    SymbolComparison compareAndCorrect(const FoundSymbol &found, TypeCheck typeCheck);
    void clearChangeQueues();

    /// Adds a symbol. False when it is stored already, or lacks a code, a name or a market.
    bool add(const StoredSymbol &symbol);

    /// As add(), but a stored symbol takes the name and the market.
    bool addOrUpdate(const StoredSymbol &symbol);

    /// Puts a symbol of an imported file into a list, and into the database if it is new.
    /// False when the list had it already.
    bool addToList(const StoredSymbol &symbol, int listId);

    /// Adds a symbol of one of the maker's market files, its name as given. A stored one stays as it is.
    void addFromMarketFile(const QString &code, const QString &name, int marketId);

    /// A blank name changes nothing.
    void changeName(const QString &code, const QString &name);

    /// Moves a symbol and its list memberships to a new code, and notes the change for the report.
    void changeTicker(const QString &oldCode, const QString &newCode);

    /// Deletes the symbol. Its list memberships stay, and count again when it is added anew.
    void removeTicker(const QString &code);

    /// Deletes the symbol and its list memberships.
    void remove(const QString &code);

    /// The list columns of early versions, list1 to list16. Setting returns the symbol's name, if it is
    /// stored.
    QString setOldListFlag(const QString &code, int listNumber, bool member);
    void clearOldList(int listNumber);

private:
    bool insert(const StoredSymbol &symbol);
    void queue(const QByteArray &table, const StoredSymbol &symbol);

    Database &m_database;
};

} // namespace tarvello
