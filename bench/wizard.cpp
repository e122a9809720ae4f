// Setting up a market for MetaStock: 5,000 symbols beside 500.

#include "harness.h"
#include "wizard/listbuilder.h"

#include <QLabel>

namespace tarvello::bench {

namespace {

Measurement measureSetUp(int symbols, const MetastockVersion &version)
{
    QByteArray marketFile;
    for (int number = 0; number < symbols; ++number)
        marketFile += char('A' + number * 26 / symbols) + QByteArray::number(number) + ",A company\r\n";

    std::optional<Workbench> bench;
    QLabel detail;
    detail.show();
    const auto setUp = [&] {
        Vestrum vestrum(bench->services());
        vestrum.registerVestrum();
        WizardState state{.markets = {{&wizardMarkets().front()}},
                          .baseFolder = bench->makeFolder("data"),
                          .format = &wizardFormat(ExportFormat::MetastockEod),
                          .metastockVersion = &version};
        ListBuilder builder(bench->services(), vestrum, state, state.markets.first());
        QObject::connect(&builder, &ListBuilder::detailChanged, &detail, &QLabel::setText);
        test::await(builder.createMarketLists(marketFile));
        if (!state.markets.first().failedSecurities.isEmpty())
            throw std::runtime_error("Not all securities were made");
    };
    return measure(setUp, [&bench] { bench.emplace(); });
}

void measureScaling(benchmark::State &state, const MetastockVersion &version)
{
    for ([[maybe_unused]] auto once : state) {
        const Measurement few = measureSetUp(500, version);
        const Measurement many = measureSetUp(5'000, version);
        report(state, many);
        limit(state, "vs_500", many.seconds / few.seconds, 15);
    }
}

void wizardOneFolder(benchmark::State &state)
{
    measureScaling(state, metastockVersions().back());
}

void wizardSubfolders(benchmark::State &state)
{
    measureScaling(state, defaultMetastockVersion());
}

TARVELLO_BENCHMARK(wizardOneFolder);
TARVELLO_BENCHMARK(wizardSubfolders);

} // namespace

} // namespace tarvello::bench
