#include "support/servicestest.h"
#include "writers/exportrun.h"
#include "writers/kbfwriter.h"

#include <QScopeGuard>

#include <sys/resource.h>

namespace tarvello::test {

using testing::ElementsAre;
using testing::IsEmpty;
using Button = Prompts::Button;

class ExportRunTest : public ServicesTest
{
protected:
    /// Writes one list, and returns the symbols that were lost.
    QStringList writeList(const ExportTarget &target, const QList<Quote> &quotes)
    {
        await(run.beginList(target));
        const QStringList lost = await(run.writeQuotes(quotes, quotes.size()));
        return lost + await(run.endList(ListEnd::Completed));
    }

    static Quote quoteOf(const QString &symbol, int day = 15)
    {
        return {symbol, "Abc\tHoldíng", QDate(2026, 6, day), "4:00pm", 0, 12.9, 0, 12.75, 150300};
    }

    const QString folder = installation.makeFolder("quotes");
    const ExportTarget ascii{ExportFormat::Ascii, folder, ".ASC"};
    const QByteArray today = "20260615,0,12.9,0,12.75,150300";
    WriterCatalog catalog;
    ExportRun run{services(), catalog, RunKind::Manual, {}};
};

TEST_F(ExportRunTest, ADayJoinsAFileHoweverThatEnds)
{
    const QByteArray padding(600, '\n');
    const std::pair<QByteArray, QByteArray> cases[] = {
        {"20260612,1\r\n", crlfLines({"20260612,1", today})},
        {"20260612,1", crlfLines({"20260612,1", today})},
        {"", crlfLines({"", today})},
        {"20260615,1\r\n\r\n", crlfLines({today, ""})},
        {"20260616,1\n", crlfLines({today, "20260616,1"})},
        {today + padding, today + padding},
    };
    for (const auto &[before, after] : cases) {
        files::replace(folder + "abc.asc", before);
        EXPECT_THAT(writeList(ascii, {quoteOf("ABC")}), IsEmpty());
        EXPECT_EQ(files::read(folder + "abc.asc"), after);
    }
    EXPECT_THAT(filesIn(folder), ElementsAre("abc.asc"));
}

TEST_F(ExportRunTest, KbfTakesEveryListAndItsOwnNameOption)
{
    Settings &settings = services().settings;
    settings.exportKbf = settings.kbfByName = true;
    settings.kbfFolder = installation.makeFolder("kbf");
    for (const int day : {15, 11, 16, 16})
        writeList(ascii, {quoteOf("ABC", day)});

    const auto record = [](int day) { return kbfRecord({2026, 6, day}, 12.9, 0, 12.75, 150300); };
    EXPECT_EQ(files::read(settings.kbfFolder + "AbcHoldng.kbf"), record(11) + record(15) + record(16));
}

TEST_F(ExportRunTest, OneFileFormatsTakeTheNextFreeNumberAndShareARunsFile)
{
    files::create(folder + "quotes20260615-1.prn", "taken");
    const QString other = installation.makeFolder("other");
    writeList({ExportFormat::PrnAllSymbols, folder, ".PRN", true}, {quoteOf("ABC.AS")});
    EXPECT_EQ(
        files::read(services().folder.file("ami2.txt")),
        crlfLines(
            {"\"ABC.AS\",\"AbcHold\xedng\",12.75,\"06/15/2026\",\"4:00pm\",0.00,12.75,12.9,12.75,150300,0"}));
    for (const auto &[place, symbol] :
         {std::pair{folder, QString("A")}, {other, "B"}, {folder, "LONG.SYMBOL.NAME"}})
        writeList({.format = ExportFormat::Vikingen, .folder = place}, {quoteOf(symbol)});

    EXPECT_EQ(files::read(folder + "Quotes20260615-2.PRN"),
              crlfLines({"<TICKER>,<DTYYYYMMDD>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOL>",
                         "ABC.AS,20260615,12.75,12.9,12.75,12.75,150300,0"}));
    EXPECT_EQ(files::read(folder + "C0615-1.txt"),
              crlfLines({"%I2", "+A,AbcHold\xedng", "#20260615", "A,12.9,0,12.75,150300,,0",
                         "+LONG_SYMBOL,AbcHold\xedng", "#20260615", "LONG_SYMBOL,12.9,0,12.75,150300,,0"}));
    EXPECT_THAT(files::read(other + "C0615-1.txt"), Has("+B,"));
}

TEST_F(ExportRunTest, ARunOfMoreListsThanItMayOpenFilesWritesThemAll)
{
    Settings &settings = services().settings;
    settings.exportKbf = true;
    settings.kbfFolder = installation.makeFolder("kbf");
    // Room for a few dozen more descriptors than are open, and more lists than that, each with its folder.
    rlimit usual = {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &usual), 0);
    const auto restore = qScopeGuard([&] { ::setrlimit(RLIMIT_NOFILE, &usual); });
    const rlimit few = {rlim_t(filesIn("/proc/self/fd").size()) + 30, usual.rlim_max};
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &few), 0);

    QStringList lost;
    for (int list = 1; list <= 60; ++list) {
        const QString place = installation.makeFolder(QString("L%1").arg(list));
        lost += writeList({ExportFormat::Ascii, place, ".ASC"}, {quoteOf(QString("A%1").arg(list))});
        lost += writeList({.format = ExportFormat::Vision2000, .folder = place}, {quoteOf("B")});
    }

    EXPECT_THAT(lost, IsEmpty());
    EXPECT_THAT(run.messages(), IsEmpty());
    EXPECT_THAT(prompts.takeTexts(), IsEmpty());
    EXPECT_EQ(filesIn(settings.kbfFolder).size(), 61);
}

TEST_F(ExportRunTest, ABrokenFolderLosesNothingInSilenceAndIsToldOnce)
{
    enableLog();
    const ExportTarget missing{ExportFormat::Ascii, folder + "gone/", ".ASC"};
    EXPECT_THAT(writeList(missing, {quoteOf("A"), quoteOf("B")}), ElementsAre("A", "B"));
    EXPECT_THAT(writeList({.format = ExportFormat::EasyCharts, .folder = missing.folder}, {quoteOf("C")}),
                ElementsAre("C"));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(missing.folder)));
    EXPECT_THAT(logText(), testing::AllOf(Has("not written to ascii: b"), Has("not written to prn: c")));

    const auto locked = files::File::create(folder + "A.ASC");
    EXPECT_THAT(writeList(ascii, {quoteOf("A"), quoteOf("B")}), ElementsAre("A"));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("The file " + folder + "A.ASC is corrupt"));
}

TEST_F(ExportRunTest, WithAllNamesTakenNothingIsOverwrittenAndTheUserMayRetryOrAbort)
{
    for (int number = 1; number <= 5000; ++number)
        files::File::create(folder + QString("quotes20260615-%1.vsn").arg(number));
    prompts.willPress({Button::Retry, Button::Abort});

    EXPECT_THAT(writeList({.format = ExportFormat::Vision2000, .folder = folder}, {quoteOf("A")}),
                ElementsAre("A"));

    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"All 5000 names"), Has(u"All 5000 names")));
    EXPECT_TRUE(run.stopToken().stop_requested());
    EXPECT_EQ(files::read(folder + "quotes20260615-5000.vsn"), "");
}

/// A folder that has taken the name of a symbol's file is named as a folder, by the daily and the history
/// run alike, and stays as it is.
TEST_F(ExportRunTest, AFolderInPlaceOfASymbolsFileIsNamedAsOne)
{
    Settings &settings = services().settings;
    settings.kbfFolder = installation.makeFolder("kbf");
    const QString elsewhere = installation.makeFolder("elsewhere");
    const std::pair<ExportTarget, QString> cases[] = {
        {ascii, folder + "AAA.ASC"},
        {{ExportFormat::PrnPerSymbol, folder, ".PRN"}, folder + "AAA.PRN"},
        {{ExportFormat::AdvancedGet, folder, ".GET"}, folder + "AAA.GET"},
        {{ExportFormat::Ascii, elsewhere, ".ASC"}, settings.kbfFolder + "AAA.kbf"},
    };
    for (const auto &[target, path] : cases) {
        settings.exportKbf = path.endsWith(u".kbf");
        files::makeFolder(path);
        for (const RunKind kind : {RunKind::Manual, RunKind::Historical}) {
            SCOPED_TRACE((kind == RunKind::Manual ? "daily run, " : "history run, ") + path.toStdString());
            ExportRun each(services(), catalog, kind, {});
            await(each.beginList(target));
            const bool written =
                kind == RunKind::Manual
                    ? await(each.writeQuotes({quoteOf("AAA")}, 1)).isEmpty()
                    : await(each.writeHistory({.symbol = "AAA", .days = {HistoryDay::of(quoteOf("AAA"))}}));
            await(each.endList(ListEnd::Completed));

            EXPECT_FALSE(written);
            EXPECT_THAT(each.messages(),
                        ElementsAre("Cannot write " + path + ": it is a folder, not a file"));
            EXPECT_TRUE(QFileInfo(path).isDir());
            prompts.takeTexts();
        }
    }
}

TEST_F(ExportRunTest, AChangedTickerTakesItsFileUnlessTheNewCodeHasOne)
{
    for (const QString &name : QStringList{"prn_as.txt", "pr1_as.txt", "B.TXT", "C.TXT"})
        files::create(folder + name, name.toLatin1());
    await(run.beginList({ExportFormat::PrnPerSymbol, folder, ".TXT"}));

    run.renameSymbol({"PRN.AS", {}}, "NEW.AS");
    run.renameSymbol({"B", {}}, "C");

    EXPECT_THAT(filesIn(folder), ElementsAre("B.TXT", "C.TXT", "NEW_AS.TXT", "prn_as.txt"));
    EXPECT_EQ(files::read(folder + "C.TXT"), "C.TXT");
}

TEST_F(ExportRunTest, TwoSymbolsThatShareAFileAreToldOf)
{
    services().settings.asciiByName = true;
    writeList(ascii, {quoteOf("ABC", 12), quoteOf("abc")});
    EXPECT_THAT(run.messages(), IsEmpty());

    writeList(ascii, {quoteOf("ABC-A"), quoteOf("ABC-B")});
    EXPECT_THAT(run.messages(),
                ElementsAre(Has("ABC-A and ABC-B share the file " + folder + "AbcHoldng.ASC")));
}

TEST_F(ExportRunTest, AFileThatAnotherCopyMadeSinceTheFolderWasListedIsWrittenIntoAsItIs)
{
    Settings &settings = services().settings;
    settings.exportKbf = true;
    settings.kbfFolder = folder;
    writeList(ascii, {quoteOf("LISTED")});
    const QByteArray earlier = kbfRecord({2026, 6, 12}, 1, 1, 1, 1);
    for (const QString &symbol : QStringList{"DAY", "HISTORY"}) {
        files::create(folder + symbol + ".ASC", "20260612,1\r\n");
        files::create(folder + symbol + ".kbf", earlier);
    }

    EXPECT_THAT(writeList(ascii, {quoteOf("DAY")}), IsEmpty());
    await(run.beginList(ascii));
    EXPECT_TRUE(await(run.writeHistory({.symbol = "HISTORY", .days = {HistoryDay::of(quoteOf("HISTORY"))}})));
    EXPECT_THAT(await(run.endList(ListEnd::Completed)), IsEmpty());

    const QByteArray record = kbfRecord({2026, 6, 15}, 12.9, 0, 12.75, 150300);
    for (const QString &symbol : QStringList{"DAY", "HISTORY"}) {
        EXPECT_EQ(files::read(folder + symbol + ".ASC"), crlfLines({"20260612,1", today}))
            << qPrintable(symbol);
        EXPECT_EQ(files::read(folder + symbol + ".kbf"), earlier + record) << qPrintable(symbol);
    }
    EXPECT_THAT(prompts.takeTexts(), IsEmpty());
}

TEST_F(ExportRunTest, AnotherUsersLinkIsReportedAndTheRunGoesOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can leave a link to another user";
    const QTemporaryDir rootsFolder;
    const QString secret = rootsFolder.filePath("A.ASC");
    files::create(secret, "root's");
    // Where all may write, and only a file's owner may delete it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const auto link = [](const QString &target, const QString &path, uid_t owner) {
        QFile::link(target, path);
        ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), owner, owner), 0);
    };
    // What the message names: the file, or the folder that is refused once for the list.
    const std::tuple<const char *, QString, std::function<void()>, QStringList, QString> cases[] = {
        {"as the file's name",
         folder,
         [&] { link(secret, folder + "A.ASC", 65534); },
         {"A"},
         folder + "A.ASC"},
        {"behind a link of root's",
         folder,
         [&] {
             link(secret, folder + "theirs", 65534);
             link(folder + "theirs", folder + "A.ASC", 0);
         },
         {"A"},
         folder + "A.ASC"},
        {"among the folders",
         folder + "L2/",
         [&] { link(rootsFolder.path(), folder + "L2", 65534); },
         {"A", "B"},
         folder + "L2/"},
    };
    for (const auto &[where, place, makeLinks, lost, named] : cases) {
        SCOPED_TRACE(where);
        for (const QString &name : filesIn(folder))
            files::remove(folder + name);
        makeLinks();
        const ExportTarget target{ExportFormat::Ascii, place, ".ASC"};
        ExportRun run{services(), catalog, RunKind::Manual, {}};
        await(run.beginList(target));
        EXPECT_THAT(await(run.writeQuotes({quoteOf("A"), quoteOf("B")}, 2)), testing::ElementsAreArray(lost));
        EXPECT_FALSE(await(run.writeHistory({.symbol = "A", .days = {HistoryDay::of(quoteOf("A"))}})));
        await(run.endList(ListEnd::Completed));

        EXPECT_EQ(files::read(secret), "root's");
        EXPECT_THAT(filesIn(rootsFolder.path()), ElementsAre("A.ASC"));
        if (lost.size() == 1)
            EXPECT_EQ(files::read(folder + "B.ASC"), crlfLines({today}));
        const auto toldOfTheLink =
            testing::AllOf(Has(named), Has(u"another user's link"), testing::Not(Has(u"corrupt")));
        EXPECT_THAT(run.messages(), ElementsAre(toldOfTheLink));
        EXPECT_THAT(prompts.takeTexts(), ElementsAre(toldOfTheLink));
    }
}

/// As root's daily and history runs into a folder where nobody has left a file under a name that they write.
TEST_F(ExportRunTest, AnotherUsersFileInAStickySharedFolderIsNamedAndKeptAsTheRunGoesOn)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can act as another user";
    letEveryonePassTo(folder);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const QString own = installation.makeFolder("own");
    Settings &settings = services().settings;
    settings.kbfFolder = folder;
    // Their file has AAA's name, or the first number of the run's one file, which the run passes over.
    const std::tuple<const char *, ExportTarget, bool, QString, QString> cases[] = {
        {"ASCII", {ExportFormat::Ascii, folder, ".ASC"}, false, "AAA.ASC", "AAA.ASC"},
        {"PRN", {ExportFormat::PrnPerSymbol, folder, ".PRN"}, false, "AAA.PRN", "AAA.PRN"},
        {"Advanced GET", {ExportFormat::AdvancedGet, folder, ".GET"}, false, "AAA.GET", "AAA.GET"},
        {"KBF", {ExportFormat::Ascii, own, ".ASC"}, true, "AAA.kbf", "AAA.kbf"},
        {"Excel",
         {.format = ExportFormat::Excel, .folder = folder},
         false,
         "quotes20260615-1.xls",
         "history-1.xls"},
        {"PRN of all symbols",
         {ExportFormat::PrnAllSymbols, folder, ".PRN"},
         false,
         "Quotes20260615-1.PRN",
         "History-1.PRN"},
        {"EasyCharts",
         {ExportFormat::EasyCharts, folder, ".PRN"},
         false,
         "EZYQuotes20260615-1.PRN",
         "EZYHistory-1.PRN"},
        {"Vision 2000",
         {.format = ExportFormat::Vision2000, .folder = folder},
         false,
         "quotes20260615-1.vsn",
         "history-1.vsn"},
        {"Vikingen", {.format = ExportFormat::Vikingen, .folder = folder}, false, "C0615-1.txt", "H-1.txt"},
    };
    for (const auto &[what, target, kbf, daily, history] : cases) {
        for (const RunKind kind : {RunKind::Manual, RunKind::Historical}) {
            const bool isDaily = kind == RunKind::Manual;
            SCOPED_TRACE(testing::Message() << what << (isDaily ? ", daily" : ", history"));
            for (const QString &place : {folder, own}) {
                for (const QString &name : filesIn(place))
                    files::remove(place + name);
            }
            settings.exportKbf = kbf;
            const QString theirs = folder + (isDaily ? daily : history);
            ASSERT_EQ(exitCodeAs(nobody,
                                 [&] {
                                     files::create(theirs, {});
                                     QFile::setPermissions(theirs, QFile::ReadOwner | QFile::WriteOwner
                                                                       | QFile::ReadGroup | QFile::WriteGroup
                                                                       | QFile::ReadOther
                                                                       | QFile::WriteOther);
                                 }),
                      0);

            ExportRun each{services(), catalog, kind, {}};
            await(each.beginList(target));
            QStringList lost;
            if (isDaily)
                lost = await(each.writeQuotes({quoteOf("AAA"), quoteOf("BBB")}, 2));
            for (const QString &symbol : QStringList{"AAA", "BBB"}) {
                if (!isDaily
                    && !await(
                        each.writeHistory({.symbol = symbol, .days = {HistoryDay::of(quoteOf(symbol))}})))
                    lost += symbol;
            }
            lost += await(each.endList(ListEnd::Completed));

            EXPECT_EQ(files::read(theirs), "");
            EXPECT_EQ(files::ownerOf(theirs), files::Owner::AnotherUser);
            // Beside theirs, BBB's file or the run's own.
            QStringList ours = filesIn(folder);
            ours.removeOne(isDaily ? daily : history);
            EXPECT_THAT(ours, testing::Not(IsEmpty()));
            for (const QString &name : std::as_const(ours))
                EXPECT_EQ(files::ownerOf(folder + name), files::Owner::ThisUser) << qPrintable(name);
            const bool isAaas = theirs.contains(u"AAA");
            EXPECT_EQ(lost, isAaas ? QStringList{"AAA"} : QStringList());
            const QString told = "Cannot write " + theirs + ": it is another user's file";
            EXPECT_EQ(each.messages(), isAaas ? QStringList{told} : QStringList());
            prompts.takeTexts();
        }
    }
}

TEST_F(ExportRunTest, AHistoryDoesNotTakeAFileWithoutLineFeedsForOneDay)
{
    const QByteArray stored = "20260615,1\r20260616,2\r";
    files::create(folder + "ABC.ASC", stored);
    await(run.beginList(ascii));

    EXPECT_FALSE(await(run.writeHistory({.symbol = "ABC", .days = {HistoryDay::of(quoteOf("ABC"))}})));

    EXPECT_EQ(files::read(folder + "ABC.ASC"), stored);
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"cannot be read")));
}

} // namespace tarvello::test
