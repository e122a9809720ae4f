#pragma once

#include "core/settings.h"
#include "platform/httpclient.h"
#include "quotes/searchparser.h"

namespace tarvello {

/// The questions about symbols that are answered in lines of code, name and exchange.
class SymbolQuery
{
public:
    enum class Columns { Names, QuotesAndNames };

    /// The public service sends the components of an index in parts of this many.
    static constexpr int componentPageSize = 50;

    SymbolQuery(HttpClient &http, const Settings &settings, std::stop_token stop);

    /// The names and markets of these codes. Only the main host knows futures.
    Task<SearchAnswer> describe(QStringList codes, bool areFutures, Columns columns = Columns::Names);

    /// From the maker's file for the index, which is the whole list, or else from the public list's part that
    /// holds `position`.
    Task<SearchAnswer> components(QString index, int position);

    Task<SearchAnswer> marketFile(const QString &market);

    /// On the maker's quote server. `suffix` names the exchange.
    Task<SearchAnswer> searchByName(const QString &text, const QString &suffix);
    Task<SearchAnswer> searchByCode(const QString &code);

    /// Makes up to six attempts.
    Task<HttpAnswer> fetchUrl(Address address);

private:
    static SearchAnswer answerOf(const HttpAnswer &answer, IndexLines indexLines,
                                 const QString &defaultCode = {}, Columns columns = Columns::Names);
    Task<SearchAnswer> ask(Address address, IndexLines indexLines, QString defaultCode = {},
                           Columns columns = Columns::Names);

    HttpClient &m_http;
    const Settings &m_settings;
    std::stop_token m_stop;
};

} // namespace tarvello
