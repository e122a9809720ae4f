#include "live/livetest.h"
#include "runs/windows/forexwindow.h"
#include "ui/grid.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QInputDialog>
#include <QTimer>

namespace tarvello::test {

using namespace std::chrono_literals;

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::UnorderedElementsAre;
using Button = Prompts::Button;

namespace {

struct FakeTerminal : Terminal
{
    Task<bool> link(QString topic, QString item, std::stop_token) override
    {
        links += topic + u' ' + item;
        co_return onLink(topic, item);
    }
    void unlinkAll() override { links.clear(); }

    QStringList links;
    std::function<bool(const QString &topic, const QString &item)> onLink = [](auto &, auto &) {
        return true;
    };
};

struct FakeCharts : Charts
{
    void pressChartToolbarButton(const QString &chartName) override { pressed += chartName; }

    QStringList pressed;
};

} // namespace

class Forex : public LiveTest
{
protected:
    QWidget &openWindow()
    {
        auto *window = new ForexWindow({services(), vestrum(), charts}, terminal);
        mainWindow().workspace().open(window);
        return *window;
    }

    void send(const QString &item, const QList<std::pair<QString, QString>> &values)
    {
        for (const auto &[topic, text] : values) {
            emit terminal.valueArrived(topic, item, text);
            settle();
        }
    }

    static void add(const QWidget &window, const QString &text)
    {
        QTimer::singleShot(0, [&window, text] {
            auto *dialog = window.findChild<QInputDialog *>();
            dialog->setTextValue(text);
            dialog->accept();
        });
        click(window, "Command10");
    }

    static QStringList symbols(const QWidget &window)
    {
        QStringList rows = gridRows(window, "ListView1");
        for (QString &row : rows)
            row = row.section(u'|', 0, 0);
        return rows;
    }

    static bool isChecked(const QWidget &window, const QString &name)
    {
        return child<QAbstractButton>(window, name).isChecked();
    }

    const std::pair<QString, QString> time{"TIME", "2026/04/20 21:59"};
    FakeTerminal terminal;
    FakeCharts charts;
};

TEST_F(Forex, ChoicesThatCouldNotBeReadStayAsStored)
{
    const QString folder = installation.makeFolder("forex");
    services().settingsStore.writeSetting("mfolder", folder);
    services().settingsStore.writeNumber("bid", 1);
    services().database.setBusyWait(50ms);
    QWidget *window = nullptr;
    {
        const DatabaseHolder other(services().database.path(), "EXCLUSIVE");
        window = &openWindow(); // each box is answered Ignore
        EXPECT_THAT(prompts.takeTexts(), Not(IsEmpty()));
    }
    click(*window, "Command3");
    EXPECT_THAT(column("SELECT mfolder || bid FROM global2"), ElementsAre(folder + " 1 "));
}

TEST_F(Forex, StartsWithTheDefaultPairsAndRemembersItsSettings)
{
    QWidget &window = openWindow();
    EXPECT_EQ(symbols(window).size(), 25);
    EXPECT_EQ(gridRows(window, "ListView1").at(14), "GBPJPY||||||0|0");
    EXPECT_EQ(textOf(window, "Label5"), "c:\\forex");
    EXPECT_TRUE(isChecked(window, "Option1_1") && isChecked(window, "Option2_1"));
    connectForex(window);
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Please choose a Metastock export folder"));
    EXPECT_THAT(terminal.links, IsEmpty());

    prompts.willChoose(folder);
    click(window, "Command2");
    EXPECT_THAT(ticksOf("USDZAR"), IsEmpty());
    EXPECT_EQ(textOf(window, "StatusBar1_1"), "Exporting to Metastock...");
    click(window, "Option1_2");
    click(window, "Option2_0");
    click(window, "Command3");

    EXPECT_THAT(column("SELECT bid || ltrade0 || ltrade1 || ltrade2 FROM global2"), ElementsAre("3 0 0 -1 "));
    QWidget &next = openWindow();
    EXPECT_EQ(textOf(next, "Label5"), folder);
    EXPECT_TRUE(isChecked(next, "Option1_2") && isChecked(next, "Option2_0"));
}

TEST_F(Forex, PairsAreAddedLoadedAndDeleted)
{
    setUpForex({"USDJPY"});
    QWidget &window = openWindow();
    for (const QString &text : {QString("  "), QString(" eurusd"), QString(40, u'Z')})
        add(window, text);
    files::create(folder + "a.set", "EUR\r\n  gbpusd \r\n\r\n");
    prompts.willChoose(folder + "a.set");
    click(window, "Command6");
    EXPECT_THAT(symbols(window), ElementsAre("eurusd", "GBPUSD", "USDJPY", QString(30, u'Z')));

    child<Grid>(window, "ListView1").goToRow(2);
    prompts.willPressEnter();
    prompts.willPress({Button::Yes});
    click(window, "Command1");
    click(window, "Command1");
    EXPECT_THAT(symbols(window), ElementsAre("eurusd", "GBPUSD", QString(30, u'Z')));
    EXPECT_EQ(prompts.takeTexts().size(), 2);

    files::create(folder + "empty.set", "");
    prompts.willChoose(folder + "empty.set");
    click(window, "Command6");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Unable to import the set"));
    EXPECT_EQ(column("SELECT ticker FROM ddetickers").size(), 3);
}

TEST_F(Forex, AFactorMustBeANumberAndHoldsForItsOwnPair)
{
    setUpForex({"EURUSD", "USDJPY"});
    QWidget &window = openWindow();
    child<Grid>(window, "ListView1").goToRow(1);
    click(window, "Command5");
    QWidget &dialog = waitForWindow("frmTicker");
    child<Grid>(window, "ListView1").goToRow(0);
    click(dialog, "Check1");
    click(dialog, "Check2");
    EXPECT_FALSE(isChecked(dialog, "Check1"));
    for (const QString &text : QStringList{"ten", "inf", "50.0"}) {
        child<QComboBox>(dialog, "Combo2").setEditText(text);
        click(dialog, "Command1");
    }
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"must be a number"), Has(u"must be a number")));
    EXPECT_THAT(gridRows(window, "ListView1"), ElementsAre("EURUSD||||||0|0", "USDJPY||||||50.0|2"));
    click(window, "Command3");

    QWidget &next = openWindow();
    click(next, "Command4");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("First start the DDE connection"));
    connectForex(next);
    send("USDJPY", {time, {"ASK", "150"}});
    send("EURUSD", {time, {"ASK", "1.25"}});
    EXPECT_THAT(ticksOf("USDJPY"), ElementsAre("20260420 215900 3 0"));
    EXPECT_THAT(ticksOf("EURUSD"), ElementsAre("20260420 215900 1.25 0"));
    EXPECT_THAT(charts.pressed, ElementsAre("EURUSD"));
}

TEST_F(Forex, ValuesColourTheirCellAndTheirRow)
{
    setUpForex({"EURUSD", "REFUSED"});
    terminal.onLink = [](const QString &, const QString &item) { return item != u"REFUSED"; };
    QWidget &window = openWindow();
    connectForex(window);
    settle();
    EXPECT_EQ(terminal.links.size(), 10);
    EXPECT_THAT(enabledButtons(window), UnorderedElementsAre("Disconnect", "Start", "Close"));

    const struct
    {
        QString topic;
        QString text;
        int column;
        QColor cell;
        QColor row;
    } steps[] = {
        {"BID", "1.2", 1, Qt::blue, Qt::green},     {"BID", "1.2", 1, Qt::red, Qt::red},
        {"HIGH", "1.4", 3, Qt::blue, Qt::red},      {"LOW", "1.1", 4, Qt::blue, Qt::green},
        {"TIME", "21:59", 5, Qt::green, Qt::green},
    };
    for (const auto &step : steps) {
        send("EURUSD", {{step.topic, step.text}});
        EXPECT_EQ(colorOf(window, 0, step.column), step.cell) << step.topic.toStdString();
        EXPECT_EQ(colorOf(window, 0, 0), step.row) << step.topic.toStdString();
    }
    EXPECT_EQ(gridRows(window, "ListView1").first(), "EURUSD|1.2||1.4|1.1||0|0");
}

TEST_F(Forex, ExportOnConnectMissesNoTickAndEndsWithStop)
{
    setUpForex({"EURUSD"});
    terminal.onLink = [this](const QString &topic, const QString &item) {
        if (topic == u"TIME")
            send(item, {{"ASK", "9"}, time, {"BID", "1"}, {"ASK", "2"}});
        return true;
    };
    QWidget &window = openWindow();
    click(window, "Option1_2");
    click(window, "Option2_0");
    connectForex(window);
    click(window, "Command9");
    send("EURUSD", {{"BID", "7"}});
    EXPECT_THAT(ticksOf("EURUSD"), ElementsAre("20260420 215900 5 0", "20260420 215900 1.5 0"));

    click(window, "Option2_1");
    EXPECT_TRUE(child(window, "Command9").isEnabled());
    emit terminal.valueArrived("BID", "EURUSD", "4");
    click(window, "Command8");
    EXPECT_EQ(ticksOf("EURUSD").last(), "20260420 215900 3 0");
    EXPECT_THAT(terminal.links, IsEmpty());
    EXPECT_THAT(enabledButtons(window),
                UnorderedElementsAre("Connect", "Add", "Delete", "Edit", "Load", "Change", "Start", "Close"));
}

TEST_F(Forex, ATickWithoutASecurityIsReportedAndLandsInNoOther)
{
    setUpForex({"EURUSD", "FAR-TOO-LONG-TO-STORE"});
    QWidget &window = openWindow();
    connectForex(window);
    click(window, "Command4");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"in procedure checkMetastockFolder of Form frmForex")));
    send("EURUSD", {time, {"ASK", "1.25"}});
    send("FAR-TOO-LONG-TO-STORE", {time, {"ASK", "7"}});
    EXPECT_THAT(textOf(window, "StatusBar1_2"), Has(u"FAR-TOO-LONG-TO-STORE was not written"));
    EXPECT_THAT(ticksOf("EURUSD"), ElementsAre("20260420 215900 1.25 0"));
}

} // namespace tarvello::test
