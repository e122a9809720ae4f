#include "support/programtest.h"

#include <QCheckBox>
#include <QComboBox>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::ElementsAre;

class PreferencesTest : public ProgramTest
{
protected:
    QWidget &openWindow() { return open("menuOptions", "frmOptions"); }

    static void select(const QWidget &window, const QString &list, const QString &entry)
    {
        child<QComboBox>(window, list).setCurrentText(entry);
    }

    auto settings()
    {
        const Settings &s = services().settings;
        return std::tuple(s.requestTimeout.count(), s.requestAttempts, s.adjustSplits, s.logEnabled,
                          s.keepMetastockNames, s.noCurrentQuotes, s.rejectZeroVolume, s.useDelay,
                          s.requestInterval.count(), s.quoteRegion);
    }
};

TEST_F(PreferencesTest, EveryChangeSurvivesCancelAndARestartAndSoDoTheDefaults)
{
    QWidget &window = openWindow();
    for (const QString &box : QStringList{"Check1", "Check2", "Check3", "Check4", "Check5", "Check6"})
        click(window, box);
    select(window, "Combo1", "240");
    select(window, "Combo2", "4");
    select(window, "Combo3", "10000");
    select(window, "Combo4", "Asian Server");
    EXPECT_EQ(settings(), std::tuple(240, 4, false, true, true, true, true, true, 10000, "US"));
    click(window, "cmdCancel");
    exitProgram();
    EXPECT_EQ(settings(), std::tuple(240, 4, false, true, true, true, true, true, 10000, "SG"));

    click(openWindow(), "Command2");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"Are you sure?")));
    EXPECT_TRUE(child(openWindow(), "Combo3").isVisible());
    exitProgram();
    EXPECT_EQ(settings(), std::tuple(30, 2, true, false, false, true, false, true, 125, "US"));

    prompts.willPress({Prompts::Button::Yes});
    click(openWindow(), "Check3");
    EXPECT_EQ(prompts.takeTexts().size(), 1);
    EXPECT_FALSE(child(openWindow(), "Combo3").isVisible());
    EXPECT_THAT(column("SELECT Isdelay FROM global2"), ElementsAre("0 "));
}

TEST_F(PreferencesTest, AStartWhileAnotherProgramWritesShowsTheStoredChoices)
{
    click(openWindow(), "Check6");
    exitProgram();

    const DatabaseHolder other(installation.folder().databaseFile(), "IMMEDIATE");
    EXPECT_TRUE(child<QCheckBox>(openWindow(), "Check6").isChecked());
    EXPECT_TRUE(services().settings.rejectZeroVolume);
    EXPECT_THAT(prompts.takeTexts(), ElementsAre());
}

TEST_F(PreferencesTest, ChoicesThatAnotherProgramKeepsOutAreStoredOnRetryOrSaidToBeNotStored)
{
    using Button = Prompts::Button;
    services().database.setBusyWait(100ms);
    for (const Button answer : {Button::Retry, Button::Ignore, Button::Abort}) {
        const QStringList before = column("SELECT reject FROM global2");
        QWidget &window = openWindow();
        click(window, "Check6");
        DatabaseHolder other(installation.folder().databaseFile(), "IMMEDIATE");
        prompts.whileShown = [&other](const Prompts::Message &) { other.letGo(); };
        prompts.willPress({answer});
        click(window, "cmdCancel");

        const auto messages = prompts.takeMessages();
        const bool stored = answer == Button::Retry;
        ASSERT_EQ(messages.size(), stored ? 1 : 2);
        EXPECT_EQ(messages[0].title, "Error 3005");
        if (!stored)
            EXPECT_EQ(messages[1].text, "The change was not stored");
        EXPECT_EQ(column("SELECT reject FROM global2") == before, !stored);
    }
    EXPECT_THAT(column("SELECT reject FROM global2"), ElementsAre("-1 "));
}

TEST_F(PreferencesTest, AWizardThatIsCancelledLeavesTheChangeOfTheOpenWindow)
{
    QWidget &window = openWindow();
    click(window, "Check4");
    inDialog("Form1", [](QWidget &page) { click(page, "command3"); });
    choose(mainWindow(), "mnuEasy");
    EXPECT_FALSE(child<QCheckBox>(window, "Check4").isChecked());
    click(window, "Command1");
    EXPECT_THAT(column("SELECT split FROM global2"), ElementsAre("0 "));
}

TEST_F(PreferencesTest, AValueThatIsNotOnItsListIsRoundedOrKept)
{
    Settings &current = services().settings;
    current.quoteRegion = "XX";
    current.requestAttempts = 0;
    for (const auto &[timeout, interval, newTimeout, newInterval] :
         {std::tuple(63s, 300ms, 65s, 250ms), {250s, 20'000ms, 30s, 20'000ms}}) {
        current.requestTimeout = timeout;
        current.requestInterval = interval;
        click(openWindow(), "Command1");
        EXPECT_EQ(std::tuple(current.requestTimeout, current.requestInterval),
                  std::tuple(newTimeout, newInterval));
    }
    EXPECT_THAT(column("SELECT teller2 || ' ' || teller3 || ' ' || LandCode FROM globaal, global2"),
                ElementsAre("30 0 XX "));
}

TEST_F(PreferencesTest, TheNextDownloadFollowsThem)
{
    const QString folder = installation.makeFolder("quotes");
    addList(services(), "List", {ExportFormat::Ascii, folder, ".ASC"}, {"IBM"});
    QWidget &preferences = openWindow();
    select(preferences, "Combo1", "35");
    select(preferences, "Combo2", "3");
    select(preferences, "Combo4", "Australian Server");
    click(preferences, "Check1");
    click(preferences, "Command1");

    service.fail("csv_au", standin::Fault::Stall, 2);
    QWidget &window = open("menudownloadnow", "Autodownload");
    click(window, "Command1");
    for (const auto &[requests, timeout] : {std::pair(1, 35s), {2, 45s}}) {
        waitUntil([&] { return service.requests("csv_au").size() == requests; });
        EXPECT_EQ(clock.nextCall(), timeout);
        clock.advance(timeout);
    }
    waitUntil([&window] { return child(window, "Command1").isEnabled(); });

    EXPECT_THAT(service.requests("IBM"), ElementsAre(Has(u"csv_au"), Has(u"csv_au"), Has(u"csv_au")));
    EXPECT_THAT(filesIn(folder), ElementsAre("IBM.ASC"));
    EXPECT_THAT(logText(), Has("collecting symbols"));
}

} // namespace tarvello::test
