#pragma once

#include "quotes/symbolquery.h"

namespace tarvello {

struct SearchRequest
{
    enum class Kind {
        Lookup,       ///< a page of the public service's matches for a name or code
        FuturesChain, ///< the contracts that belong with one future
        ExactSymbol,
        OwnName, ///< on the maker's quote server
        OwnSymbol,
        Components,
        MarketFile,
    };

    Kind kind = Kind::Lookup;
    QString text;                ///< what was typed; or the index, the market or the contract
    QString category = "Stocks"; ///< of a look-up, and the type of what it finds
    bool usOnly = false;
    QString suffix;   ///< the exchange of a name search on the maker's server
    int position = 1; ///< of the first result that is wanted
};

/// Finds symbols on line. A service that cannot be reached, and a stop, give no entries.
class SymbolSearch
{
public:
    SymbolSearch(HttpClient &http, Clock &clock, const Settings &settings, const std::stop_token &stop);

    Task<SearchAnswer> find(SearchRequest request);

private:
    Task<SearchAnswer> readPage(Address address, ResultPage kind, QString category);
    Task<HttpAnswer> fetchPage(Address address);

    Clock &m_clock;
    std::stop_token m_stop;
    SymbolQuery m_query;
};

} // namespace tarvello
