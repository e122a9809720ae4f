#include "live/livetest.h"

#include "core/forexpairs.h"
#include "ui/grid.h"

#include <QPushButton>

namespace tarvello::test {

QWidget &LiveTest::openIntraday(const QStringList &codes)
{
    const int listId =
        addList(services(), codes.first(), {ExportFormat::MetastockIntraday, folder, {}}, codes).id;
    choose(mainWindow(), "mnuTick");
    QWidget &window = *mainWindow().workspace().windows().last();
    inDialog("frmBrowseLists", [listId](QWidget &chooser) {
        auto &lists = child<Grid>(chooser, "ListView1");
        lists.goToRow(lists.table().rowOf(listId));
        click(chooser, "command1");
    });
    click(window, "cmdList");
    return window;
}

void LiveTest::pollAgain(const QWidget &window)
{
    waitForCountdown(window);
    clock.advance(std::chrono::seconds(textOf(window, "StatusBar1_1").toInt()));
    waitForCountdown(window);
}

void LiveTest::waitForCountdown(const QWidget &window)
{
    waitUntil([&window] { return textOf(window, "StatusBar1_1").toInt() > 0; });
}

void LiveTest::stopPolling(const QWidget &window)
{
    click(window, "cmdStopDownload");
    waitUntil([&window] { return child(window, "cmdStartDownload").isEnabled(); });
}

void LiveTest::setUpForex(const QStringList &pairs)
{
    services().settingsStore.writeSetting("mfolder", folder);
    for (const QString &pair : pairs)
        ForexPairs(services().database).addSymbol(pair);
}

void LiveTest::connectForex(const QWidget &window)
{
    click(window, "Command7");
    waitUntil([&] { return child(window, "Command7").isEnabled() || child(window, "Command8").isEnabled(); });
}

QStringList LiveTest::ticksOf(const QString &symbol)
{
    QStringList ticks;
    for (const metastock::Bar &bar : barsOf(symbol))
        ticks += QString("%1 %2 %3 %4").arg(bar.date).arg(bar.time).arg(bar.close).arg(qint64(bar.volume));
    return ticks;
}

QList<metastock::Bar> LiveTest::barsOf(const QString &symbol)
{
    const auto reader = vestrum().library().openFolder(folder);
    return reader->loadData(reader->findSecurity(symbol, metastock::Periodicity::Intraday).value());
}

QColor LiveTest::colorOf(const QWidget &window, int row, int column)
{
    return child<Grid>(window, "ListView1")
        .table()
        .index(row, column)
        .data(Qt::ForegroundRole)
        .value<QColor>();
}

QStringList LiveTest::enabledButtons(const QWidget &window)
{
    QStringList names;
    for (const QPushButton *button : window.findChildren<QPushButton *>()) {
        if (button->isEnabled())
            names += button->text().remove(u'&');
    }
    return names;
}

const Vestrum &LiveTest::vestrum()
{
    if (!m_vestrum)
        m_vestrum.emplace(services()).registerVestrum();
    return *m_vestrum;
}

} // namespace tarvello::test
