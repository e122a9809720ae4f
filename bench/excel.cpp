// A daily run's batches into one workbook: the time must grow with the rows, not with their square.

#include "harness.h"
#include "quotes/quoteloader.h"
#include "standin/madeupmarket.h"
#include "writers/exportrun.h"

namespace tarvello::bench {

namespace {

Task<> writeList(ExportRun *run, ExportTarget target, QList<Quote> quotes)
{
    co_await run->beginList(target);
    for (qsizetype first = 0; first < quotes.size(); first += QuoteLoader::batchSize)
        co_await run->writeQuotes(quotes.mid(first, QuoteLoader::batchSize), first);
    if (!(co_await run->endList(ListEnd::Completed)).isEmpty() || !run->messages().isEmpty())
        throw std::runtime_error("The workbook was not written");
}

Measurement measureRows(int count)
{
    Workbench bench;
    QList<Quote> quotes;
    for (const QString &code : test::numberedCodes(count))
        quotes += standin::MadeUpMarket::quoteOf(code, QDate::currentDate());
    const WriterCatalog catalog;
    ExportRun run(bench.services(), catalog, RunKind::Manual, {});
    const ExportTarget target{.format = ExportFormat::Excel, .folder = bench.makeFolder("quotes")};
    return measure([&] { test::await(writeList(&run, target, quotes)); });
}

void excelWorkbook(benchmark::State &state)
{
    for ([[maybe_unused]] auto once : state) {
        const Measurement tenth = measureRows(6'500);
        const Measurement full = measureRows(65'000);
        report(state, full);
        limit(state, "vs_tenth_of_the_rows", full.seconds / tenth.seconds, 15);
    }
}

TARVELLO_BENCHMARK(excelWorkbook);

} // namespace

} // namespace tarvello::bench
