#include "shell/installer.h"
#include "standin/signingkey.h"
#include "standin/updateendpoints.h"
#include "support/programtest.h"

#include <QDateEdit>
#include <QDirIterator>
#include <QRegularExpression>

namespace tarvello::test {

using standin::Fault;
using testing::ElementsAre;
using testing::IsEmpty;

class UpdateTest : public ProgramTest
{
protected:
    UpdateTest()
    {
        moreDeployment = "[updates]\npublic_key=\"" + key.publicKey().toLatin1() + "\"\n";
        qputenv("TMPDIR", QFile::encodeName(temporary));
        service.serve("/update/proversion.txt", "1.5");
        standin::addInstallerEndpoints(service, key, "1.5", 100'000);
    }
    ~UpdateTest() override
    {
        m_ownTemporary.isEmpty() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", m_ownTemporary);
    }

    QStringList messagesOf(const QString &action)
    {
        choose(mainWindow(), action);
        waitUntil([this] { return !mainWindow().job().isRunning(); });
        return prompts.takeTexts();
    }

    void acceptUpdate()
    {
        prompts.willPress({Prompts::Button::Yes});
        choose(mainWindow(), "menucheck");
    }

    void waitForEnd()
    {
        waitUntil([this] { return !mainWindow().isVisible(); });
        EXPECT_THROW(services().database.connection(), Error);
    }

    QStringList temporaryFiles() const
    {
        QStringList paths;
        for (QDirIterator it(temporary, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
             it.hasNext();)
            paths += it.next();
        return paths;
    }

    void waitForInstaller()
    {
        waitForEnd();
        waitUntil([this] { return !temporaryFiles().filter("setup1.exe.started").isEmpty(); });
    }

    const standin::SigningKey key = standin::SigningKey::generate();
    const QString temporary = installation.makeFolder("temp");
    const QString offer = "There is a new version of Tarvello Pro\nDownload now?";

private:
    const QByteArray m_ownTemporary = qgetenv("TMPDIR");
};

TEST_F(UpdateTest, OnlyAHigherVersionIsOffered)
{
    const QString none = "No Updates available yet";
    for (const char *version : {"1.4", "1.40", "", "<html>2"}) {
        service.serve("/update/proversion.txt", version);
        EXPECT_THAT(messagesOf("menucheck"), ElementsAre(none)) << version;
    }
    for (const char *version : {"1.41", "2", " 1.5 beta"}) {
        service.serve("/update/proversion.txt", version);
        EXPECT_THAT(messagesOf("menucheck"), ElementsAre(offer, none)) << version;
    }
    service.fail("proversion", Fault::ErrorStatus);
    click(waitForWindow("frmBrowseLoans"), "Label12");
    waitUntil([this] { return prompts.hasMessages(); });
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(none));
}

TEST_F(UpdateTest, ANewerHelpIsOfferedOnTheWeb)
{
    services().settings.installedHelpVersion = 3;
    for (const auto &[answer, version] : {std::pair("3", 0), {"4.5", 4}, {"5.5", 6}, {"", 0}}) {
        service.serve("/onlinehelp/khelp.txt", answer);
        EXPECT_EQ(await(services().versionCheck.checkHelpVersion({})), version) << answer;
    }
    EXPECT_THAT(messagesOf("mnuHelpfiles"), ElementsAre("There are no newer helpfiles available"));

    service.serve("/onlinehelp/khelp.txt", "4");
    prompts.willPress({Prompts::Button::Yes});
    EXPECT_THAT(messagesOf("mnuHelpfiles"), ElementsAre(Has(u"There are newer helpfiles")));
    EXPECT_THAT(prompts.openedDocuments(),
                ElementsAre(services().http.hosts().url({Host::Web, "/onlinehelp/"})));
}

TEST_F(UpdateTest, WithoutAHostOnlyTheUserWhoAsksIsTold)
{
    moreDeployment = "update=\nweb=\n";
    await(services().versionCheck.checkVersionOnce({}));
    EXPECT_THAT(messagesOf("menucheck"), ElementsAre(Has(u"\"update\"")));
    EXPECT_THAT(messagesOf("mnuHelpfiles"), ElementsAre(Has(u"\"web\"")));
}

TEST_F(UpdateTest, ASignedInstallerStartsOnceTheRunHasWrittenAndTheSchedulerIsOff)
{
    click(open("Daily", "Autodownload2"), "Command1");
    RunGate::Turn writing = await(services().runGate.enter({}));
    acceptUpdate();
    waitUntil([this] { return !temporaryFiles().filter(QRegularExpression("setup1.exe$")).isEmpty(); });
    settle();
    const QWidget &dialog = waitForWindow("versieform");
    EXPECT_EQ(textOf(dialog, "Label1") + textOf(dialog, "StatusBar1_2"), "Writing update.....100000");
    EXPECT_FALSE(QFile::permissions(QFileInfo(temporaryFiles().first()).path()).testFlag(QFile::ExeOther));
    EXPECT_TRUE(mainWindow().isVisible());

    writing.reset();
    waitForInstaller();
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(offer));
}

TEST_F(UpdateTest, TheRunThatMadeTheOfferGoesOnOnlyIfTheUpdateIsCancelled)
{
    const QString folder = installation.makeFolder("quotes");
    addList(services(), "List", {ExportFormat::Ascii, folder, ".ASC"}, {"IBM"});
    service.fail("setuppro", Fault::Stall);
    QWidget &window = open("menudownloadnow", "Autodownload");
    prompts.willPress({Prompts::Button::Yes});
    click(window, "Command1");
    waitUntil([this] { return !service.requests("setuppro").isEmpty(); });
    EXPECT_FALSE(files::fileExists(services().folder.file("ami1.txt")));

    waitForWindow("versieform").close();
    waitUntil([&window] { return child(window, "Command1").isEnabled(); });
    EXPECT_THAT(filesIn(folder), ElementsAre("IBM.ASC"));
    EXPECT_THAT(temporaryFiles(), IsEmpty());

    download(window);
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(offer));
}

TEST_F(UpdateTest, ItWaitsForTheCurrentQuotesThatCloseAMetaStockHistory)
{
    const QString folder = installation.makeFolder("quotes");
    addList(services(), "List", {.format = ExportFormat::MetastockEod, .folder = folder}, {"ABC.MI"});
    await(services().versionCheck.checkVersionOnce({}));

    // The range that stalls and then fails leaves a gap, whose filling calls for the closing run.
    service.fail("&a=6&b=22&c=2010", Fault::Stall, 1);
    QWidget &window = open("menuhistory", "History");
    child<QDateEdit>(window, "startdatum").setDate({2010, 1, 2});
    child<QDateEdit>(window, "einddatum").setDate({2011, 6, 30});
    click(window, "Command1");
    waitUntil([this] { return !service.requests("&a=6&b=22").isEmpty(); });
    acceptUpdate();
    waitUntil([this] { return !temporaryFiles().filter(QRegularExpression("setup1.exe$")).isEmpty(); });

    prompts.whileShown = [](const Prompts::Message &) { settle(); };
    service.fail("&a=6&b=22&c=2010", Fault::ErrorStatus, 1);
    clock.advance(services().settings.requestTimeout);
    waitForInstaller();

    EXPECT_THAT(prompts.takeTexts(),
                ElementsAre(offer, offer, Has(u"The current quotes must be downloaded")));
    EXPECT_THAT(service.requests("quotes.csv"), ElementsAre(Has(u"ABC.MI")));
}

TEST_F(UpdateTest, ItWaitsForATemporaryFolderThatItCannotReach)
{
    services();
    files::deleteFolderTree(temporary);
    prompts.whileShown = [this](const Prompts::Message &message) {
        if (message.icon == Prompts::Icon::Critical)
            files::makeFolder(temporary);
    };
    acceptUpdate();
    waitForInstaller();
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(offer, "Please close Tarvello Pro"));
}

enum class Flaw { Altered, OtherKey, NoKey, TooSmall, CutShort, OlderRelease, NoRelease };

class FlawedUpdate : public UpdateTest, public testing::WithParamInterface<Flaw>
{
};

TEST_P(FlawedUpdate, IsNotStartedAndTheProgramEnds)
{
    switch (GetParam()) {
    case Flaw::Altered:
        service.serve(installerAddress().path, QByteArray("#!/bin/sh\n").leftJustified(100'000, '#'));
        break;
    case Flaw::OtherKey:
        standin::addInstallerEndpoints(service, standin::SigningKey::generate(), "1.5");
        break;
    case Flaw::NoKey:
        moreDeployment.clear();
        break;
    case Flaw::TooSmall:
        standin::addInstallerEndpoints(service, key, "1.5", 99'999);
        break;
    case Flaw::CutShort:
        service.fail("setuppro", Fault::CutShort);
        break;
    case Flaw::OlderRelease:
        // The installer of 1.5, signed as genuinely as ever, served for the offer of 99.
        service.serve("/update/proversion.txt", "99");
        break;
    case Flaw::NoRelease:
        standin::addInstallerEndpoints(service, key, {}, 100'000);
        break;
    }
    acceptUpdate();
    waitForEnd();

    EXPECT_THAT(temporaryFiles(), IsEmpty());
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(offer, "Unable to download update\nPlease download manual"));
    EXPECT_THAT(prompts.openedDocuments(), ElementsAre(services().http.hosts().url(installerAddress())));
}

INSTANTIATE_TEST_SUITE_P(, FlawedUpdate,
                         testing::Values(Flaw::Altered, Flaw::OtherKey, Flaw::NoKey, Flaw::TooSmall,
                                         Flaw::CutShort, Flaw::OlderRelease, Flaw::NoRelease));

} // namespace tarvello::test
