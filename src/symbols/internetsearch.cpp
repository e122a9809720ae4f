#include "symbols/internetsearch.h"

#include "core/symbolrules.h"

namespace tarvello {

namespace {

using Kind = SearchRequest::Kind;
using Mode = SearchOrder::Mode;
using Where = SearchTerms::Market;

constexpr int pageSize = InternetSearch::pageSize;

Kind kindOf(const SearchOrder &order)
{
    if (order.mode != Mode::Search)
        return order.mode == Mode::Components ? Kind::Components : Kind::MarketFile;
    if (order.terms.market == Where::OwnServer)
        return order.terms.exact ? Kind::OwnSymbol : Kind::OwnName;
    return order.terms.exact ? Kind::ExactSymbol : Kind::Lookup;
}

SearchRequest requestOf(const SearchOrder &order)
{
    return {.kind = kindOf(order),
            .text = order.mode == Mode::Search ? order.terms.text : order.subject,
            .category = order.terms.category,
            .usOnly = order.terms.market == Where::UsaCanada,
            .suffix = order.terms.suffix,
            .position = order.position};
}

bool isStockholmIndex(const QString &code)
{
    return isIndex(code) && !code.startsWith(u'^');
}

/// The type that the database is told; empty when the search knows none.
QString foundType(const SearchOrder &order, const FoundSymbol &entry)
{
    if (isStockholmIndex(entry.code))
        return "Index";
    return order.mode != Mode::Search || kindOf(order) == Kind::OwnName ? "Stock" : entry.type;
}

QString shownType(const SearchOrder &order, const FoundSymbol &entry, const QString &storedType)
{
    if (kindOf(order) == Kind::Lookup)
        return entry.type;
    if (kindOf(order) == Kind::OwnName)
        return "Stock";
    if (isStockholmIndex(entry.code))
        return "Index";
    const bool listingKnowsBetter = order.mode == Mode::MarketListing
                                    && (!storedType.trimmed().isEmpty() || order.subject == u"US and Canada");
    return order.terms.market == Where::UsaCanada || listingKnowsBetter ? storedType : "Stock";
}

QString stateText(const SymbolComparison &comparison, Mode mode)
{
    if (comparison.notFound)
        return "No";
    QString text = "Yes";
    if (comparison.nameChanged)
        text += "(Name corrected)";
    if (comparison.marketChanged && mode == Mode::Search)
        text += "(Market corrected)";
    if (comparison.typeChanged)
        text += "(Type corrected)";
    return text;
}

QString countText(const ResultsPage &page)
{
    return QString("%1 results ").arg(page.rows.size());
}

QString rangeText(int first, int last)
{
    return QString("%1 - %2").arg(first).arg(last);
}

QString progressText(qsizetype entry)
{
    return QString("Fetching symbol: %1").arg(entry);
}

/// `morePages`: the source sends the list in parts, and this one came full.
void finishListPage(ResultsPage &page, const SearchOrder &order, bool morePages)
{
    const int shown = int(page.rows.size());
    if (order.mode == Mode::Components) {
        constexpr int partSize = SymbolQuery::componentPageSize;
        page.caption = resultsCaption(rangeText(order.position, order.position + shown - 1));
        if (morePages)
            page.next = order.position + partSize;
        if (order.position > 1)
            page.previous = std::max(order.position - partSize, 1);
        return;
    }

    page.caption = resultsCaption(countText(page));
    // Far more than a page means that the source gave the whole list at once.
    if (shown >= pageSize - 1 && shown - order.position <= pageSize + 2)
        page.next = order.position + pageSize;
    if (order.position >= pageSize - 1)
        page.previous = std::max(order.position - pageSize, 1);
}

void finishSearchPage(ResultsPage &page, const SearchOrder &order, const SearchAnswer &answer)
{
    constexpr int fewResults = 50;
    if (order.terms.exact) {
        page.caption = progressText(answer.entries.size() - 1);
        return;
    }
    if (page.rows.isEmpty()) {
        page.caption = noResultsCaption(order.terms.text);
        return;
    }
    if (answer.total > pageSize && answer.first > pageSize)
        page.previous = answer.first - pageSize;
    if (answer.last < answer.total)
        page.next = std::min(answer.first, std::numeric_limits<int>::max() - pageSize) + pageSize;

    QString what = answer.total <= fewResults ? countText(page) : rangeText(answer.first, answer.last);
    if (answer.total > fewResults && order.terms.market != Where::OtherWorld)
        what += QString(" from %1 Results").arg(answer.total);
    page.caption = resultsCaption(what);
}

} // namespace

Task<ResultsPage> InternetSearch::run(SearchOrder order, std::stop_token stop)
{
    SymbolSearch search(m_services.http, m_services.clock, m_services.settings, stop);
    const SearchAnswer answer = co_await search.find(requestOf(order));
    if (!answer.missingHost.isEmpty())
        m_services.prompts.inform(answer.missingHost, Prompts::Icon::Warning);

    ResultsPage page;
    if (answer.entries.isEmpty() || m_services.database.attempt(m_services.prompts, [this] {
            m_services.symbols.clearChangeQueues();
        }) == StepResult::Aborted) {
        page.caption = order.mode == Mode::MarketListing ? "No Results" : noResultsCaption(order.terms.text);
        co_return page;
    }

    const bool startedOver = startsOver(order, answer.entries);
    if (!startedOver)
        page.rows = co_await checkAll(order, answer.entries, stop);
    if (order.mode == Mode::Search)
        finishSearchPage(page, order, answer);
    else
        finishListPage(page, order, answer.morePages && !startedOver);
    co_return page;
}

/// Asked for more than it has, a source begins its list anew.
bool InternetSearch::startsOver(const SearchOrder &order, const QList<FoundSymbol> &entries)
{
    if (order.mode == Mode::Search)
        return false;
    if (order.subject == u"^GSPC")
        return order.position == 501;
    if (entries.size() < 2)
        return false;
    if (order.position == 1)
        m_firstListedSymbol = entries[1].code;
    return order.position != 1 && entries[1].code == m_firstListedSymbol;
}

Task<QList<ResultRow>> InternetSearch::checkAll(SearchOrder order, QList<FoundSymbol> entries,
                                                std::stop_token stop)
{
    constexpr qsizetype batchSize = 500;
    QList<ResultRow> rows;
    TimeSlice slice;
    for (qsizetype first = 0; first < entries.size() && !stop.stop_requested(); first += batchSize) {
        emit progressed(progressText(first));
        co_await slice;
        sql::Transaction transaction(m_services.database.connection());
        for (const FoundSymbol &entry : entries.mid(first, batchSize)) {
            if (const std::optional<ResultRow> row = check(order, entry))
                rows += *row;
        }
        transaction.commit();
    }
    co_return rows;
}

std::optional<ResultRow> InternetSearch::check(const SearchOrder &order, const FoundSymbol &entry)
{
    const bool isListing = order.mode == Mode::MarketListing;
    if (entry.code.isEmpty()
        || (!isListing && order.terms.market == Where::OtherWorld && isOwnServerSymbol(entry.code)))
        return std::nullopt;

    SymbolComparison comparison;
    tryQuietly([&] {
        comparison = m_services.symbols.compareAndCorrect(
            {entry.code, entry.name, entry.market, foundType(order, entry)},
            order.terms.exact && !isListing ? SymbolStore::TypeCheck::Compare : SymbolStore::TypeCheck::Skip);
    });
    if (order.mode != Mode::Search && entry.code.left(2).contains(u'^'))
        return std::nullopt;
    return ResultRow{
        {entry.code, entry.name.toUpper(), entry.market, shownType(order, entry, comparison.storedType)},
        comparison.marketId,
        stateText(comparison, order.mode)};
}

QString noResultsCaption(const QString &searchText)
{
    return searchText + " Returned No Results";
}

QString resultsCaption(const QString &what)
{
    return "Showing " + what + ". Right click on a symbol to add it to a list";
}

} // namespace tarvello
