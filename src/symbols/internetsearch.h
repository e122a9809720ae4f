#pragma once

#include "core/services.h"
#include "quotes/symbolsearch.h"

namespace tarvello {

/// What the user has filled in.
struct SearchTerms
{
    enum class Market { UsaCanada, OwnServer, OtherWorld };

    QString text;
    QString category = "Stocks";
    Market market = Market::UsaCanada;
    QString suffix; ///< of the exchange, when the market is one of the maker's own server
    bool exact = false;
};

/// One page to show.
struct SearchOrder
{
    enum class Mode { Search, Components, MarketListing };

    Mode mode = Mode::Search;
    QString subject; ///< the index or the market
    SearchTerms terms;
    int position = 1;
};

struct ResultRow
{
    FoundSymbol symbol;
    int marketId = 0;
    QString inDatabase; ///< "No", or "Yes" and what was corrected
};

struct ResultsPage
{
    QList<ResultRow> rows;
    QString caption;
    std::optional<int> previous; ///< the position at which that page starts, if it is offered
    std::optional<int> next;
};

/// Searches on line and checks each result against the database, correcting the symbols that it holds.
class InternetSearch : public QObject
{
    Q_OBJECT

public:
    static constexpr int pageSize = 20;

    explicit InternetSearch(Services &services) : m_services(services) {}

    /// After a stop the page holds what was checked until then.
    Task<ResultsPage> run(SearchOrder order, std::stop_token stop);

signals:
    void progressed(const QString &text);

private:
    bool startsOver(const SearchOrder &order, const QList<FoundSymbol> &entries);
    Task<QList<ResultRow>> checkAll(SearchOrder order, QList<FoundSymbol> entries, std::stop_token stop);
    std::optional<ResultRow> check(const SearchOrder &order, const FoundSymbol &entry);

    Services &m_services;
    QString m_firstListedSymbol;
};

QString noResultsCaption(const QString &searchText);

/// "Showing <what>", and a hint.
QString resultsCaption(const QString &what);

} // namespace tarvello
