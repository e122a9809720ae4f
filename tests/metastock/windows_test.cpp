#include "metastock/windows/folderindexdialog.h"
#include "metastock/windows/newfolderdialog.h"
#include "standin/libraryendpoints.h"
#include "standin/signingkey.h"
#include "support/programtest.h"

#include <QFile>
#include <QLineEdit>

namespace tarvello::test {

using metastock::Periodicity;
using testing::ElementsAre;
using testing::IsEmpty;

class MetaStockDownload : public ProgramTest
{
};

TEST_F(MetaStockDownload, KeepsOneBarADayAndFollowsAChangedTicker)
{
    const QString folder = installation.makeFolder("quotes");
    addList(services(), "List", {.format = ExportFormat::MetastockEod, .folder = folder},
            numberedCodes(299) << "OLD");
    QWidget &window = open("menudownloadnow", "Autodownload");
    download(window);
    download(window);
    clock.setNow(clock.now().addDays(1));
    service.market().delist("OLD", "NEW");
    download(window);

    Vestrum vestrum(services());
    ASSERT_TRUE(vestrum.registerVestrum());
    const auto reader = vestrum.library().openFolder(folder);
    EXPECT_EQ(reader->securityCount(), 300);
    for (const QString &code : QStringList{"NEW", "S99"}) {
        const auto bars = reader->loadData(reader->findSecurity(code, Periodicity::Daily).value());
        ASSERT_EQ(bars.size(), 2);
        EXPECT_EQ(bars.first().date, 2026'06'15);
        EXPECT_EQ(bars.last().close, latestDay(code).close.toByteArray().toFloat());
    }
}

class LibraryFetch : public ServicesTest
{
protected:
    LibraryFetch()
    {
        moreDeployment = "[updates]\npublic_key=\"" + key.publicKey().toLatin1() + "\"\n";
        vestrum.emplace(services());
        files::remove(vestrum->programCopy());
        standin::addLibraryEndpoints(service, key);
    }

    ~LibraryFetch() override { files::deleteFolderTree(paths::systemFolder()); }

    std::unique_ptr<Program> start() { return Program::start(installation.folder(), clock, prompts); }

    const standin::SigningKey key = standin::SigningKey::generate();
    std::optional<Vestrum> vestrum;
};

TEST_F(LibraryFetch, VersionsCompareByTheirFields)
{
    for (const auto &[version, passes] :
         {std::pair{"4.8.0.0", true}, {"4.10.0.0", true}, {"10.0", true}, {"4.7.9.9", false}, {"N/A", false}})
        EXPECT_EQ(Vestrum::isRecentEnough(QVersionNumber::fromString(version)), passes) << version;
}

TEST_F(LibraryFetch, ALibraryThatIsTooOldIsReplacedBeforeTheSplash)
{
    files::create(vestrum->programCopy(),
                  files::read(builtFile("vestrum.dll")).replace("5.0.0.0", "4.7.9.9"));
    EXPECT_EQ(Vestrum::fileVersion(vestrum->programCopy()), QVersionNumber({4, 7, 9, 9}));
    const auto program = start();
    EXPECT_TRUE(shownWindow("vestrum"));
    waitForWindow("frmSplash");

    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Download succeeded"));
    for (const QString &copy : {vestrum->systemCopy(), vestrum->programCopy()})
        EXPECT_EQ(Vestrum::fileVersion(copy), QVersionNumber({5, 0, 0, 0}));
}

TEST_F(LibraryFetch, OnlyTheReleaseThatTheSignatureNamesIsStored)
{
    const QByteArray current = files::read(builtFile("vestrum.dll"));
    const QByteArray older = QByteArray(current).replace("5.0.0.0", "4.7.9.9");
    const auto serve = [this](const QByteArray &library, const QString &version) {
        service.serve("/updatemeta/vestrum.dll", library);
        service.serve("/updatemeta/vestrum.dll.minisig", key.sign(library, "vestrum.dll", version));
    };
    const auto stored = [this] {
        return files::fileExists(vestrum->systemCopy()) || files::fileExists(vestrum->programCopy());
    };

    for (const auto &[library, version] : {std::pair{older, "4.7.9.9"}, {current, ""}, {current, "5.1"}}) {
        serve(library, QString::fromLatin1(version));
        EXPECT_FALSE(await(vestrum->downloadVestrum([](qint64) {}, {})).ok()) << version;
        EXPECT_FALSE(stored()) << version;
    }
    serve(current, "5.0.0.0");
    EXPECT_TRUE(await(vestrum->downloadVestrum([](qint64) {}, {})).ok());
    EXPECT_TRUE(stored());
}

TEST_F(LibraryFetch, AWrongSignatureIsNeitherStoredNorLoaded)
{
    standin::addLibraryEndpoints(service, standin::SigningKey::generate());
    const auto program = start();
    waitForWindow("frmSplash");

    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Download failed"));
    EXPECT_FALSE(files::fileExists(vestrum->systemCopy()) || files::fileExists(vestrum->programCopy()));
}

TEST_F(LibraryFetch, WithoutAKeyTheUserIsToldWhichLineToFillIn)
{
    const QString deployment = installation.folder().deploymentFile();
    files::replace(deployment, files::read(deployment).replace(key.publicKey().toLatin1(), ""));
    const auto program = start();
    waitForWindow("frmSplash");

    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"\"public_key\" under [updates]"), "Download failed"));
    EXPECT_THAT(service.requests("vestrum"), testing::IsEmpty());
}

TEST_F(LibraryFetch, SuccessNeedsAStoredCopyAndWithOnlyTheProgramsTheWindowStays)
{
    files::makeFolder(vestrum->systemCopy());
    files::makeFolder(vestrum->programCopy());
    EXPECT_FALSE(await(vestrum->downloadVestrum([](qint64) {}, {})).ok());

    files::deleteFolderTree(vestrum->programCopy());
    const auto program = start();
    waitUntil([this] { return prompts.hasMessages(); });
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("Download succeeded"));
    EXPECT_FALSE(shownWindow("frmSplash"));
    waitForWindow("vestrum").close();
    waitForWindow("frmSplash");
}

TEST_F(LibraryFetch, ClosingTheWindowEndsAFetchThatHangs)
{
    service.fail("vestrum", standin::Fault::Stall);
    const auto program = start();
    waitUntil([this] { return !service.requests("vestrum").isEmpty(); });
    waitForWindow("vestrum").close();
    waitForWindow("frmSplash");
}

class MetaStockDialogs : public ServicesTest
{
protected:
    MetaStockDialogs() { vestrum.registerVestrum(); }

    Vestrum vestrum{services()};
    const QString root = installation.makeFolder("root");
};

TEST_F(MetaStockDialogs, TheIndexListsEveryReadableFolderDepthFirst)
{
    for (const QString &name : QStringList{"b", "a/it's", "", "a/damaged"})
        vestrum.library()
            .openFolder(installation.makeFolder("root/" + name))
            ->addSecurity("ABC", {}, Periodicity::Daily);
    files::replace(root + "a/damaged/MASTER", "junk");
    QFile::link(root, root + "a/circle");
    column("INSERT INTO metastock VALUES ('STALE', 'stale')");
    column("INSERT INTO mappen VALUES ('stale')");

    EXPECT_EQ(FolderIndexDialog(services(), vestrum, root).exec(), QDialog::Accepted);

    EXPECT_THAT(column("SELECT map FROM metastock UNION ALL SELECT map FROM mappen"),
                ElementsAre(root + "F1.DAT", root + "a/it's/F1.DAT", root + "b/F1.DAT"));
}

TEST_F(MetaStockDialogs, CancelEndsTheIndexAfterTheFolderAtHand)
{
    vestrum.library().openFolder(root)->addSecurity("ABC", {}, Periodicity::Daily);
    FolderIndex index(services(), vestrum);
    std::stop_source stop;
    QObject::connect(&index, &FolderIndex::securityProgress, [&stop] { stop.request_stop(); });
    vestrum.library()
        .openFolder(installation.makeFolder("root/a"))
        ->addSecurity("LATER", {}, Periodicity::Daily);
    await(index.rebuild(root, stop.get_token()));
    EXPECT_THAT(column("SELECT ticker FROM metastock"), ElementsAre("ABC"));
}

TEST_F(MetaStockDialogs, ANewFolderNeedsAFreeAndLegalName)
{
    installation.makeFolder("root/taken");
    NewFolderDialog dialog(prompts, vestrum, root);
    dialog.show();
    const auto enter = [&](const QString &name) {
        child<QLineEdit>(dialog, "Text1").setText(name);
        click(dialog, "OKButton");
        return prompts.takeTexts();
    };

    EXPECT_THAT(enter(""), ElementsAre("Please enter a foldername"));
    EXPECT_THAT(enter("taken"), ElementsAre("This folder allready exists"));
    for (const QString &name : QStringList{"..", "../out", "a\\b", QString(300, u'x')})
        EXPECT_THAT(enter(name), ElementsAre("Illegal characters in name, please change it"));
    EXPECT_THAT(enter("new"), IsEmpty());

    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(files::folderExists(root + "new"));
    EXPECT_THAT(filesIn(root + "taken"), IsEmpty());
}

} // namespace tarvello::test
