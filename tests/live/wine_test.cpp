#include "live/livetest.h"
#include "platform/bridgeprotocol.h"

#include <QAction>
#include <QDir>
#include <QProcess>

namespace tarvello::test {

using testing::ElementsAre;

namespace {

/// A stand-in for a Windows program, which runs until its input is closed.
class Peer
{
public:
    explicit Peer(const QString &name, const QStringList &arguments = {})
    {
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start("wine", QStringList(builtFile("peer-" + name + ".exe")) + arguments);
        readLine();
    }

    ~Peer()
    {
        m_process.closeWriteChannel();
        m_process.waitForFinished();
    }

    void send(const bridge::Fields &line) { m_process.write(bridge::formatLine(line).c_str()); }
    void kill() { m_process.kill(); }

    bridge::Fields readLine()
    {
        waitUntil([this] { return m_process.canReadLine(); });
        return bridge::parseLine(m_process.readLine().toStdString());
    }

private:
    QProcess m_process;
};

int run(const QString &program, const QStringList &arguments)
{
    // Wine's background processes would hold on to the test's own output.
    QProcess process;
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(program, arguments);
    return process.waitForFinished(-1) ? process.exitCode() : -1;
}

} // namespace

/// The real bridge, started by the real program.
class Wine : public LiveTest
{
protected:
    /// A prefix takes a while to make, so it stays in the build folder. It needs no screen.
    static void SetUpTestSuite()
    {
        const QString prefix = QDir::cleanPath(builtFile("../wine-prefix"));
        qputenv("WINEPREFIX", QFile::encodeName(prefix));
        qputenv("WINEDEBUG", "-all");
        qputenv("WINEDLLOVERRIDES", "mscoree,mshtml=;winemenubuilder.exe=d");
        qunsetenv("DISPLAY");
        if (files::fileExists(prefix + "/ready"))
            return;
        files::deleteFolderTree(prefix);
        ASSERT_EQ(run("wine",
                      {"reg", "add", R"(HKCU\Software\Wine\Drivers)", "/v", "Graphics", "/d", "null", "/f"}),
                  0);
        run("wineserver", {"-w"});
        files::create(prefix + "/ready", {});
    }

    static void TearDownTestSuite()
    {
        run("wineserver", {"-k"});
        run("wineserver", {"-w"});
    }

    Wine()
    {
        moreDeployment = "[bridge]\nlauncher=wine\n";
        files::makeFolder(installation.folder().path());
        QFile::copy(builtFile("tarvello-bridge.exe"), installation.folder().file("tarvello-bridge.exe"));
    }

    QWidget &openForex(const QStringList &pairs)
    {
        setUpForex(pairs);
        child<QAction>(mainWindow(), "mnuForex").trigger();
        return waitForWindow("frmForex");
    }
};

TEST_F(Wine, TwoThousandUpdatesBecomeTicksWithNoneLost)
{
    Peer terminal("terminal");
    Peer charts("charts", {"USDJPY", "EURUSD"});
    QWidget &window = openForex({"EURUSD", "USDJPY", "XXXYYY"});
    click(window, "Option1_0");
    click(window, "Option2_0");
    connectForex(window);
    ASSERT_THAT(prompts.takeTexts(), ElementsAre());

    QHash<QString, QStringList> expected;
    for (int number = 1; number <= 2000; ++number) {
        const QString pair = number % 2 ? QString("EURUSD") : QString("USDJPY");
        const QTime time = QTime(10, 0).addSecs(60 * (number / 100));
        terminal.send({"TIME", pair.toStdString(), time.toString(u"2026/04/20 hh:mm").toStdString()});
        terminal.send({"ASK", pair.toStdString(), "9999"});
        terminal.send({"BID", pair.toStdString(), std::to_string(number) + ".5"});
        expected[pair] += QString("20260420 %1 %2.5 0").arg(time.toString(u"hhmmss")).arg(number);
    }
    waitUntil([&] { return gridRows(window, "ListView1").at(1).contains(u"|2000.5|9999|"); });

    EXPECT_EQ(ticksOf("EURUSD"), expected["EURUSD"]);
    EXPECT_EQ(ticksOf("USDJPY"), expected["USDJPY"]);
    EXPECT_THAT(charts.readLine(), ElementsAre("203"));
    click(window, "Command8");
}

TEST_F(Wine, AMissingTerminalAndOneThatDiesAreReported)
{
    QWidget &window = openForex({"EURUSD"});
    connectForex(window);
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"No DDE server MT4")));

    Peer terminal("terminal");
    connectForex(window);
    ASSERT_TRUE(child(window, "Command8").isEnabled());
    terminal.kill();
    waitUntil([this] { return prompts.hasMessages(); });
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("The DDE server MT4 has ended the connection"));
    EXPECT_TRUE(child(window, "Command7").isEnabled());
}

TEST_F(Wine, AmiBrokerGetsAPathThatItCanOpen)
{
    addList(services(), "Ami", {.format = ExportFormat::Amibroker}, {"IBM"});
    QWidget &window = open("menudownloadnow", "Autodownload");
    download(window);
    EXPECT_EQ(textOf(window, "StatusBar1_3"), "Export to Amibroker failed");

    Peer broker("broker");
    download(window);
    ASSERT_EQ(textOf(window, "StatusBar1_3"), "Export to Amibroker succeeded");
    const std::string staged = files::read(installation.folder().file("ami2.txt")).toStdString();
    EXPECT_THAT(broker.readLine(), ElementsAre("Import", "0", staged, "aqd.format"));
    EXPECT_THAT(broker.readLine(), ElementsAre("RefreshAll"));

    broker.send({"1"});
    broker.readLine();
    download(window);
    EXPECT_EQ(textOf(window, "StatusBar1_3"), "Export to Amibroker failed");
}

TEST_F(Wine, OnlyTheChartOfExactlyTheTicksNameGetsItsThirdButton)
{
    const auto nameOf = [](const QString &code) { return standin::MadeUpMarket::listingOf(code).name; };
    Peer charts("charts", {nameOf("ALIVE").toUpper(), nameOf("OLIVE"), "Another"});
    QWidget &window = openIntraday({"ALIVE", "OLIVE"});
    click(window, "cmdStartDownload");
    click(window, "cmdStartExport");
    EXPECT_THAT(charts.readLine(), ElementsAre("203"));
    stopPolling(window);
}

} // namespace tarvello::test
