#include "standin/packageendpoints.h"
#include "standin/signingkey.h"
#include "standin/updateendpoints.h"
#include "support/programtest.h"
#include "wizard/choices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateEdit>
#include <QPointer>
#include <QTimer>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::IsEmpty;

/// Starts some work again and again, and each time closes its window, or the program, one request later.
class Closing : public ProgramTest
{
protected:
    Closing()
    {
        moreDeployment = "[updates]\npublic_key=\"" + key.publicKey().toLatin1() + "\"\n";
        service.market().delist("GONE");
        prompts.whileShown = [this](const Prompts::Message &message) {
            if (message.buttons.contains(Prompts::Button::Yes))
                prompts.willPress({Prompts::Button::Yes});
        };
    }

    void addLists()
    {
        addList(services(), "Text", {ExportFormat::Ascii, folder, ".ASC"}, {"IBM", "ABN.AS"});
        addList(services(), "MetaStock", {ExportFormat::MetastockEod, folder, {}}, {"IBM"});
    }

    /// `start` returns the window. `tick` is how far the clock moves at a time, for work that pauses.
    void closeAtEachMoment(int requestCount, const std::function<QWidget &()> &start,
                           Clock::Duration tick = {})
    {
        exitProgram();
        for (int moment = 0; moment <= requestCount; ++moment) {
            for (const bool wholeProgram : {false, true}) {
                SCOPED_TRACE(testing::Message() << "request " << moment << ", exit " << wholeProgram);
                mainWindow();
                m_due = service.requests().size() + moment;
                const QPointer<QWidget> window = &start();
                waitUntil([&] {
                    if (tick != 0s)
                        clock.advance(tick);
                    return isDue();
                });
                if (!wholeProgram)
                    closeLikeAUser(window);
                closeLikeAUser(&mainWindow());
                exitProgram();
                expectNoHarm();
            }
        }
    }

    bool isDue() const { return service.requests().size() >= m_due; }

    /// Goes through a wizard's modal pages, ticking these controls on the way, and leaves it when that is
    /// due.
    QWidget &runWizard(const QString &action, QStringList controls)
    {
        QTimer user;
        user.callOnTimeout([&] {
            QWidget *page = QApplication::activeModalWidget();
            if (!page || (isDue() && (page->close() || press(*page, "command1"))))
                return;
            if (!controls.isEmpty() && press(*page, controls.first()))
                controls.removeFirst();
            press(*page, "Command2");
        });
        user.start(1ms);
        choose(mainWindow(), action);
        return mainWindow();
    }

    const standin::SigningKey key = standin::SigningKey::generate();
    const QString folder = installation.makeFolder("quotes");

private:
    static bool press(const QWidget &window, const QString &name)
    {
        auto *button = window.findChild<QAbstractButton *>(name);
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        button->click();
        return true;
    }

    /// Who is told to stop downloading first, does so. The clock stands still, so no pause is waited out.
    void closeLikeAUser(const QPointer<QWidget> &window)
    {
        if (window && !window->close() && prompts.hasMessages()) {
            for (const QString &name : QStringList{"commandstoppen", "cmdStopDownload"}) {
                for (auto *stop : mainWindow().findChildren<QAbstractButton *>(name)) {
                    if (stop->isVisible())
                        stop->click();
                }
            }
            if (window)
                window->close();
        }
        waitUntil([&window] { return !window || !window->isVisible(); });
    }

    void expectNoHarm()
    {
        EXPECT_THAT(prompts.takeTexts().filter("error", Qt::CaseInsensitive), IsEmpty());
        EXPECT_THAT(filesIn(folder).filter(".tmp") + filesIn(installation.folder().path()).filter(".tmp"),
                    IsEmpty());
        for (const QString &name : filesIn(folder).filter(".ASC")) {
            const QByteArray content = files::read(folder + name);
            EXPECT_TRUE(content.endsWith("\r\n") && content.count(',') == 5 * content.count('\n'));
            EXPECT_GE(content.size(), std::exchange(m_sizes[name], content.size()));
        }
    }

    qsizetype m_due = 0; ///< the count of requests at which to close
    QHash<QString, qsizetype> m_sizes;
};

TEST_F(Closing, DuringADailyRun)
{
    addLists();
    addList(services(), "Missing", {ExportFormat::Excel, folder, {}}, {"IBM", "GONE"});
    closeAtEachMoment(9, [this]() -> QWidget & {
        QWidget &window = open("menudownloadnow", "Autodownload");
        click(window, "Command1");
        return window;
    });
}

TEST_F(Closing, DuringAHistoricalRunAndTheDailyRunThatEndsIt)
{
    addLists();
    QDate first(2026, 6, 1);
    closeAtEachMoment(10, [&]() -> QWidget & {
        QWidget &window = open("menuhistory", "History");
        first = first.addDays(-7); // it takes new days in MetaStock to bring on the daily run
        child<QDateEdit>(window, "startdatum").setDate(first);
        click(window, "Command1");
        return window;
    });
}

TEST_F(Closing, DuringASearch)
{
    closeAtEachMoment(2, [this]() -> QWidget & {
        QWidget &window = open("menuTickersearch", "browser");
        typeInto(window, "Text1", "acme");
        click(window, "command1");
        return window;
    });
}

TEST_F(Closing, DuringIntradayPolling)
{
    addList(services(), "Ticks", {ExportFormat::MetastockIntraday, folder, {}}, {"IBM"});
    const auto start = [this]() -> QWidget & {
        QWidget &window = open("mnuTick", "frmIntraday");
        inDialog("frmBrowseLists", [](QWidget &chooser) { click(chooser, "command1"); });
        for (const QString &button : QStringList{"cmdList", "cmdStartDownload", "cmdStartExport"})
            click(window, button);
        return window;
    };
    closeAtEachMoment(4, start, 1s);
}

TEST_F(Closing, DuringScheduledRuns)
{
    addLists();
    services().database.connection().execute(
        "UPDATE Lists SET schedule = 1, start = '00:00', stop = '23:59', interval = '00:01'");
    const auto start = [this]() -> QWidget & {
        QWidget &window = open("Daily", "Autodownload2");
        click(window, "Command1");
        return window;
    };
    closeAtEachMoment(6, start, 1s);
}

TEST_F(Closing, DuringTheCheckForAnUpdate)
{
    closeAtEachMoment(1, [this]() -> QWidget & {
        choose(mainWindow(), "menucheck");
        return mainWindow();
    });
}

TEST_F(Closing, DuringTheDownloadOfAnUpdate)
{
    service.serve("/update/proversion.txt", "1.5");
    standin::addInstallerEndpoints(service, key, 100'000);
    service.fail(".minisig", standin::Fault::Stall);
    closeAtEachMoment(3, [this]() -> QWidget & {
        choose(mainWindow(), "menucheck");
        return waitForWindow("versieform");
    });
}

TEST_F(Closing, DuringEasyConfiguration)
{
    standin::addPackageEndpoints(service, key, 5);
    const QString format = "Option1_" + QString::number(wizardFormat(ExportFormat::MetastockEod).option);
    closeAtEachMoment(7, [&]() -> QWidget & { return runWizard("mnuEasy", {"Check1_0", format}); });
}

} // namespace tarvello::test
