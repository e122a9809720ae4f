// A market of 50,000 symbols: importing it, looking through it, and saving it as a list.

#include "harness.h"
#include "ui/grid.h"

#include <QScrollBar>
#include <QTest>

namespace tarvello::bench {

namespace {

using namespace test;

class LargeMarket
{
public:
    explicit LargeMarket(int size) : m_size(size)
    {
        addList(m_bench.services(), "Large", {ExportFormat::Ascii, m_folder, ".ASC"}, {});
        files::create(m_folder + "symbols.txt", numberedCodes(size).join(u'\n').toLatin1());
        choose(m_bench.mainWindow(), "menuImport");
        m_bench.prompts().willChoose(m_folder + "symbols.txt");
        click(waitForWindow("frmImport"), "Command4");
    }

    Measurement measureImport()
    {
        const QWidget &window = waitForWindow("frmImport");
        const Measurement result = measure([&window] { click(window, "Command1"); },
                                           [this] {
                                               m_bench.services().database.connection().executeScript(
                                                   "DELETE FROM fondsen; DELETE FROM SymbolsPerList");
                                           });
        if (m_bench.prompts().takeTexts().last() != QString("%1 Symbols Imported").arg(m_size))
            throw std::runtime_error("The import failed");
        return result;
    }

    Measurement measureSave()
    {
        const QWidget &startPage = waitForWindow("frmBrowseLoans");
        const QWidget *editor = nullptr;
        return measure([&] { click(*editor, "cmdFinish"); },
                       [&] {
                           click(startPage, "btnModify");
                           settle();
                           editor = &waitForWindow("marketform");
                       });
    }

    Measurement measureBrowsing()
    {
        choose(m_bench.mainWindow(), "mnuViewDataBase");
        const QWidget &view = waitForWindow("frmMarkets1");
        auto &grid = child<Grid>(view, "ListView1");
        return measure([&] {
            chooseEntry(view, "Combobox1", "Unknown");
            settle();
            QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
            for (const Qt::SortOrder order : {Qt::DescendingOrder, Qt::AscendingOrder}) {
                settle();
                grid.sortByColumn(0, order);
            }
            for (int tenths = 0; tenths <= 10; ++tenths) {
                settle();
                grid.verticalScrollBar()->setValue(m_size / 10 * tenths);
            }
        });
    }

private:
    Workbench m_bench;
    QString m_folder = m_bench.makeFolder("quotes");
    int m_size;
};

struct Figures
{
    explicit Figures(LargeMarket &&market)
        : import(market.measureImport())
        , save(market.measureSave())
        , browsing(market.measureBrowsing())
    {}

    Measurement import;
    Measurement save;
    Measurement browsing;
};

void largeMarket(benchmark::State &state)
{
    for ([[maybe_unused]] auto once : state) {
        const Figures few(LargeMarket(5'000));
        const Figures many(LargeMarket(50'000));
        report(state, many.browsing);
        // Each of these two is one transaction, during which the event loop cannot run.
        state.counters["import_ms"] = many.import.seconds * 1000;
        state.counters["save_ms"] = many.save.seconds * 1000;
        limit(state, "browsing_vs_5000", many.browsing.seconds / few.browsing.seconds, 15);
        limit(state, "import_vs_5000", many.import.seconds / few.import.seconds, 15);
        limit(state, "save_vs_5000", many.save.seconds / few.save.seconds, 15);
    }
}

TARVELLO_BENCHMARK(largeMarket);

} // namespace

} // namespace tarvello::bench
