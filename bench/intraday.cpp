// The intraday poller with its export on. What a tick itself costs is measured with the MetaStock library.

#include "harness.h"
#include "metastock/bridgedcharts.h"
#include "runs/intradaypoller.h"

namespace tarvello::bench {

namespace {

SymbolList addLiveList(Workbench &bench, int symbols)
{
    return test::addList(bench.services(), "Live",
                         {ExportFormat::MetastockIntraday, bench.makeFolder("ticks"), {}},
                         test::numberedCodes(symbols).replaceInStrings("S", "LIVE"));
}

/// From Start download, which makes the securities, to the end of the first poll, in which every symbol
/// trades.
void intradayPoll(benchmark::State &state)
{
    for ([[maybe_unused]] auto once : state) {
        Workbench bench;
        addLiveList(bench, 1'000);
        test::choose(bench.mainWindow(), "mnuTick");
        const QWidget &window = test::waitForWindow("frmIntraday");
        test::inDialog("frmBrowseLists", [](QWidget &chooser) { test::click(chooser, "command1"); });
        test::click(window, "cmdList");
        test::settle();

        const auto poll = [&window] {
            test::click(window, "cmdStartDownload");
            test::click(window, "cmdStartExport");
            test::waitUntil([&] { return test::textOf(window, "StatusBar1_1").toInt() > 0; });
        };
        report(state, measure(poll, {}, 1));
        if (test::gridRows(window, "ListView1").last().endsWith(u'|'))
            throw std::runtime_error("The poll wrote no tick");
        test::click(window, "cmdStopDownload");
        test::settle();
    }
}

void intradayMemory(benchmark::State &state)
{
    for ([[maybe_unused]] auto once : state) {
        Workbench bench;
        test::waitForWindow("frmBrowseLoans");
        Services &services = bench.services();
        Vestrum vestrum(services);
        vestrum.registerVestrum();
        BridgedCharts charts({services.deployment, services.folder}, services.clock);
        IntradayPoller poller({services, vestrum, charts});
        poller.follow(addLiveList(bench, 20));
        poller.setExporting(true);

        // Without an interval, one poll follows the other at once.
        int polls = 0;
        QObject::connect(&poller, &IntradayPoller::statusChanged,
                         [&polls](const QString &status) { polls += status == u"Waiting..."; });
        std::stop_source stop;
        Task<> run = poller.run(stop.get_token());
        const auto pollUpTo = [&polls](int count) {
            return measure([&] { test::waitUntil([&] { return polls >= count; }); }, {}, 1);
        };
        const Measurement early = pollUpTo(1'000);
        const Measurement late = pollUpTo(11'000);
        stop.request_stop();
        test::await(std::move(run));
        state.SetIterationTime(late.seconds);
        limit(state, "growth_MiB", late.peakMiB - early.peakMiB, 1);
    }
}

TARVELLO_BENCHMARK(intradayMemory);
TARVELLO_BENCHMARK(intradayPoll);

} // namespace

} // namespace tarvello::bench
