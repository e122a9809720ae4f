#include "live/livetest.h"
#include "metastock/bridgedcharts.h"
#include "platform/bridgeprotocol.h"

#include <QAction>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::ElementsAre;

TEST(BridgeProtocol, AnyTextSurvivesAndAnyLineParses)
{
    const bridge::Fields fields = {"import", "/a\tb\r\nok\n/50%25 é", "", std::string(1, '\0')};
    const std::string line = bridge::formatLine(fields);
    EXPECT_EQ(line.find('\n'), line.size() - 1);
    EXPECT_EQ(bridge::parseLine(line), fields);

    EXPECT_THAT(bridge::parseLine("\r\n"), ElementsAre(""));
    EXPECT_THAT(bridge::parseLine("%zz\t%-1\t%4"), ElementsAre("%zz", "%-1", "%4"));
}

/// With a shell script in the place of Wine and the bridge.
class ScriptedBridge : public LiveTest
{
protected:
    QByteArray launcherOf(const QByteArray &script) const
    {
        files::replace(folder + "script", "cd \"$(dirname \"$0\")\"\n" + script);
        return "sh \"" + folder.toUtf8() + "script\"";
    }

    QByteArray heard() const
    {
        return files::fileExists(folder + "heard") ? files::read(folder + "heard") : "";
    }
};

TEST_F(ScriptedBridge, RefreshesThatPileUpAreSentOnce)
{
    const QString launcher =
        QString::fromUtf8(launcherOf("while read -r word chart; do echo $chart >>heard; echo ok; done"));
    BridgedCharts charts({{.bridgeLauncher = launcher}, installation.folder()}, clock);
    for (const QString &name : QStringList{"A", "B", "A", "B", "A", "B", "last"})
        charts.pressChartToolbarButton(name);
    waitUntil([this] { return heard().endsWith("last\n"); });
    EXPECT_EQ(heard(), "A\nB\nA\nlast\n");
}

TEST_F(ScriptedBridge, ABrokenBridgeIsNotStartedForEveryTick)
{
    const QString launcher = QString::fromUtf8(launcherOf("read -r word chart; echo $chart >>heard"));
    BridgedCharts charts({{.bridgeLauncher = launcher}, installation.folder()}, clock);
    charts.pressChartToolbarButton("first");
    waitUntil([this] { return !clock.nextCall(); });
    charts.pressChartToolbarButton("too soon");
    clock.advance(1min);
    charts.pressChartToolbarButton("later");
    waitUntil([this] { return heard().endsWith("later\n"); });
    EXPECT_EQ(heard(), "first\nlater\n");
}

struct Breakage
{
    const char *name;
    QByteArray launcher;
    QByteArray script;
    QString message;
};

class BrokenBridge : public ScriptedBridge, public testing::WithParamInterface<Breakage>
{
protected:
    BrokenBridge()
    {
        const Breakage &breakage = GetParam();
        moreDeployment = "[bridge]\nlauncher="
                         + (breakage.script.isEmpty() ? breakage.launcher : launcherOf(breakage.script));
    }

    /// Time passes once a bridge that hangs has heard its request.
    void waitForButton(const QWidget &window, const QString &button)
    {
        waitUntil([&] {
            if (!heard().isEmpty()) {
                files::remove(folder + "heard");
                clock.advance(10min);
            }
            return child(window, button).isEnabled();
        });
    }
};

TEST_P(BrokenBridge, EachFeatureGivesItsOwnFailure)
{
    addList(services(), "Ami", {.format = ExportFormat::Amibroker}, {"IBM"});
    QWidget &daily = open("menudownloadnow", "Autodownload");
    click(daily, "Command1");
    waitForButton(daily, "Command1");
    EXPECT_EQ(textOf(daily, "StatusBar1_3"), "Export to Amibroker failed");

    setUpForex({"EURUSD"});
    child<QAction>(mainWindow(), "mnuForex").trigger();
    QWidget &forex = waitForWindow("frmForex");
    click(forex, "Command7");
    waitForButton(forex, "Command7");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(GetParam().message)));
    EXPECT_EQ(textOf(forex, "StatusBar1_1"), "");

    QWidget &intraday = openIntraday({"OLIVE"});
    click(intraday, "cmdStartDownload");
    click(intraday, "cmdStartExport");
    pollAgain(intraday);
    stopPolling(intraday);
    EXPECT_EQ(ticksOf("OLIVE").size(), 2);

    // Not even a Connect that is under way keeps the program from ending.
    click(forex, "Command7");
    exitProgram();
    prompts.takeTexts();
}

INSTANTIATE_TEST_SUITE_P(
    , BrokenBridge,
    testing::Values(Breakage{"NoLauncher", "", "", "launcher="},
                    Breakage{"Missing", "no-such-launcher", "", "cannot be started"},
                    Breakage{"Dies", "", "echo noise; read -r line; kill -9 $$", "has ended"},
                    Breakage{"Hangs", "", "read -r line; echo it >heard; exec sleep 100", "does not answer"}),
    [](const auto &each) { return each.param.name; });

} // namespace tarvello::test
