#pragma once

#include "core/database.h"

namespace tarvello {

/// What is done to a pair's prices before they are stored.
struct PriceFactor
{
    /// The numbers are stored.
    enum class Kind { None = 0, Multiply = 1, Divide = 2 };

    Kind kind = Kind::None;
    double value = 0;

    bool operator==(const PriceFactor &) const = default;
};

struct ForexPair
{
    QString symbol;
    PriceFactor factor;
};

/// Table ddetickers: the currency pairs that the forex receiver listens to. Every operation throws Error.
class ForexPairs
{
public:
    explicit ForexPairs(Database &database) : m_database(database) {}

    QList<ForexPair> pairs();

    /// Adds the symbol for that DDE server unless it is there.
    void addSymbol(const QString &symbol, int server = 1);
    void editSymbol(const QString &symbol, PriceFactor factor);
    void deleteSymbol(const QString &symbol);

private:
    Database &m_database;
};

} // namespace tarvello
