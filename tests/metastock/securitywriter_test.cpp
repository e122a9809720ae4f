#include "core/text.h"
#include "metastock/securitywriter.h"
#include "platform/files.h"
#include "support/environment.h"
#include "support/servicestest.h"
#include "writers/exportrun.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>

namespace tarvello::test {

using metastock::Bar;
using metastock::Periodicity;
using testing::ElementsAre;
using testing::IsEmpty;
using Button = Prompts::Button;

class SecurityWriterTest : public ServicesTest
{
protected:
    SecurityWriterTest()
    {
        EXPECT_TRUE(metaStock.vestrum.registerVestrum());
        SecurityWriter::addTo(catalog, metaStock);
        QObject::connect(&run, &ExportRun::currentQuotesRequested, [this] { ++currentQuoteRequests; });
        await(run.beginList(target));
    }

    static Quote quoteOf(const QString &symbol, const QString &name = {}, double close = 1, double volume = 1)
    {
        return {.symbol = symbol, .name = name, .date = {2026, 6, 15}, .close = close, .volume = volume};
    }

    static History historyOf(const QList<int> &daysOfJune, const QByteArray &close)
    {
        History history{.symbol = "ABC"};
        for (const int day : daysOfJune)
            history.days += HistoryDay{{2026, 6, day}, "0", "0", "0", close, "100"};
        return history;
    }

    /// Returns the symbols that were lost.
    QStringList write(const QList<Quote> &quotes) { return await(run.writeQuotes(quotes, 0)); }

    auto open(const QString &path) const { return metaStock.vestrum.library().openFolder(path); }

    /// "day of the month:close" of each bar.
    QStringList closes(const QString &path) const
    {
        QStringList texts;
        for (const Bar &bar :
             open(path)->loadData(open(path)->findSecurity("ABC", Periodicity::Daily).value()))
            texts += QString("%1:%2").arg(bar.date % 100).arg(bar.close);
        return texts;
    }

    QString folderWith(const QString &name, const QString &symbol)
    {
        const QString path = installation.makeFolder("root/" + name);
        open(path)->addSecurity(symbol, "Kept", Periodicity::Daily);
        return path;
    }

    void rebuildIndex()
    {
        await(FolderIndex(services(), metaStock.vestrum).rebuild(installation.makeFolder("root"), {}));
    }

    const QString folder = installation.makeFolder("quotes");
    const ExportTarget target{.format = ExportFormat::MetastockEod, .folder = folder};
    MetaStockServices metaStock{services()};
    WriterCatalog catalog;
    ExportRun run{services(), catalog, RunKind::Manual, {}};
    int currentQuoteRequests = 0;
};

TEST_F(SecurityWriterTest, ADayIsReplacedUnlessItHasMoreVolume)
{
    enableLog();
    for (const auto &[close, volume, stored] :
         {std::tuple{1.1, 1000, 1.1f}, {2, 900, 1.1f}, {3, 1000, 3}, {4, 1500, 4}}) {
        EXPECT_THAT(write({quoteOf("ABC", {}, close, volume)}), IsEmpty());
        EXPECT_THAT(
            open(folder)->loadData(open(folder)->securities().first()),
            ElementsAre(Bar{2026'06'15, 0, stored, stored, stored, stored, std::max(float(volume), 1000.f)}));
    }
    EXPECT_THAT(logText(), testing::AllOf(Has("append abc2026061501.11.11.11.11000\r"),
                                          Has("change abc2026061502222900\r")));
}

TEST_F(SecurityWriterTest, ANameIsCorrectedOnlyWhenItIsPartOfTheNewOne)
{
    const QString fifty(50, u'x');
    const std::tuple<QString, QString, bool, QString> cases[] = {
        {"ACME CORP", "Acme Corp Holdings", false, "Acme Corp Holdings"},
        {"ACME", "Acme", false, "Acme"},
        {"ACME HOLDINGS", "Acme Corp", false, "ACME HOLDINGS"},
        {"ACME", "", false, "ACME"},
        {"ACME", "Acme Corp", true, "ACME"},
        {fifty, fifty, false, fifty.left(44)},
    };
    for (const auto &[first, second, keepNames, stored] : cases) {
        services().settings.keepMetastockNames = keepNames;
        const QString symbol = QString::number(open(folder)->securityCount());
        write({quoteOf(symbol, first)});
        write({quoteOf(symbol, second)});
        EXPECT_EQ(open(folder)->findSecurity(symbol, Periodicity::Daily)->name, stored);
    }
}

TEST_F(SecurityWriterTest, AQuoteThatCannotBeStoredIsReportedAndTheOthersAreWritten)
{
    EXPECT_THAT(write({quoteOf("FIFTEEN.LETTERS"), quoteOf("ABC")}), ElementsAre("FIFTEEN.LETTERS"));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"cannot store the symbol")));
    EXPECT_THAT(closes(folder), ElementsAre("15:1"));
}

TEST_F(SecurityWriterTest, AFolderInUseAsksUntilCancelButNeverInAScheduledRun)
{
    write({quoteOf("ABC")});
    std::optional lock = files::File::openForUpdate(folder + "MASTER");

    ExportRun scheduled(services(), catalog, RunKind::Scheduled, {});
    await(scheduled.beginList(target));
    EXPECT_THAT(await(scheduled.writeQuotes({quoteOf("A")}, 0)), ElementsAre("A"));
    EXPECT_FALSE(prompts.hasMessages());

    const QString question = "The Metastock Database is in use by another program, please close it";
    prompts.willPress({Button::Ok, Button::Cancel});
    EXPECT_THAT(write({quoteOf("A"), quoteOf("B")}), ElementsAre("A", "B"));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(question, question, Has(folder)));

    await(run.beginList(target));
    prompts.willPress({Button::Ok});
    prompts.whileShown = [&lock](const Prompts::Message &) { lock.reset(); };
    EXPECT_THAT(write({quoteOf("A")}), IsEmpty());
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(question));
}

TEST_F(SecurityWriterTest, AHistoryAddsTheDaysThatASecurityLacksWhereverTheyFall)
{
    EXPECT_FALSE(run.lastStoredDate({"ABC", {}}).isValid());
    EXPECT_TRUE(await(run.writeHistory(historyOf({12, 31, 8}, "1"))));
    await(run.writeHistory(historyOf({8, 12}, "2")));
    EXPECT_EQ(currentQuoteRequests, 0);

    await(run.writeHistory(historyOf({5, 8, 10, 12, 15}, "3")));
    EXPECT_THAT(closes(folder), ElementsAre("5:3", "8:1", "10:3", "12:1", "15:3"));
    EXPECT_EQ(currentQuoteRequests, 1);
    EXPECT_EQ(run.lastStoredDate({"ABC", {}}), QDate(2026, 6, 15));
}

TEST_F(SecurityWriterTest, TheDaysOfAHistoryThatWasKilledBeforeItsSaveStillAskForTheCurrentQuotes)
{
    await(run.writeHistory(historyOf({8, 10}, "1")));
    // Its bars went in, and the indexes did not come to list them.
    if (const pid_t child = ::fork(); child == 0) {
        const auto writer = open(folder);
        writer->appendArrays(writer->findSecurity("ABC", Periodicity::Daily).value(),
                             {{2026'06'11, 0, 1, 1, 1, 1, 100}, {2026'06'12, 0, 1, 1, 1, 1, 100}});
        ::_exit(0);
    } else {
        ::waitpid(child, nullptr, 0);
    }

    for (const int requests : {1, 1}) {
        await(run.writeHistory(historyOf({8, 10, 11, 12}, "1")));
        EXPECT_EQ(currentQuoteRequests, requests);
    }
    EXPECT_THAT(closes(folder), ElementsAre("8:1", "10:1", "11:1", "12:1"));
}

TEST_F(SecurityWriterTest, TheCurrentQuotesThatAHistoryCallsForAreOwedUntilARunHasStoredThem)
{
    ExportRun historical(services(), catalog, RunKind::Historical, {});
    QObject::connect(&historical, &ExportRun::currentQuotesRequested, [this] { ++currentQuoteRequests; });
    const auto writeList = [&](const QList<History> &histories) {
        await(historical.beginList(target));
        for (const History &history : histories)
            await(historical.writeHistory(history));
        await(historical.endList(ListEnd::Completed));
    };
    History other = historyOf({8}, "1");
    other.symbol = "XYZ";
    writeList({historyOf({8, 10}, "1"), other});
    EXPECT_EQ(currentQuoteRequests, 0);

    // Its current quotes never come, and the same history adds nothing the next times.
    for (const int requests : {1, 2, 3}) {
        writeList({historyOf({8, 10, 11}, "1"), other});
        EXPECT_EQ(currentQuoteRequests, requests);
    }
    EXPECT_THAT(filesIn(folder), testing::Contains(Has(u".tarvello-current-quotes-")));

    // A run of current quotes settles them once its list is over.
    write({quoteOf("ABC")});
    writeList({historyOf({8, 10, 11}, "1")});
    EXPECT_EQ(currentQuoteRequests, 4);

    await(run.endList(ListEnd::Completed));
    writeList({historyOf({8, 10, 11}, "1"), other});
    EXPECT_EQ(currentQuoteRequests, 4);
    EXPECT_THAT(closes(folder), ElementsAre("8:1", "10:1", "11:1", "15:1"));
    EXPECT_THAT(filesIn(folder), testing::Not(testing::Contains(Has(u".tarvello-current-quotes-"))));
}

/// In a folder that all may write, anyone may take the name of the user's note first: the history that would
/// write it names it, and their file stays as it was.
TEST_F(SecurityWriterTest, AnotherUsersFileInPlaceOfTheNoteOfOwedQuotesIsNamedAndStays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can act as another user";
    letEveryonePassTo(folder);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const QString note = folder + ".tarvello-current-quotes-" + QString::number(::geteuid());
    const QString theirs = folder + "theirs";
    // Those without a way to make them are made by root, and given away.
    const std::pair<QString, std::function<void()>> cases[] = {
        {"link", [&] { QFile::link(theirs, note); }},
        {"file", [&] { files::create(note, "ABC\n"); }},
        {"named pipe", {}},
        {"device", {}},
        {"folder", {}},
    };
    write({quoteOf("ABC")});
    for (const auto &[kind, leave] : cases) {
        SCOPED_TRACE(kind.toStdString());
        std::filesystem::remove(QFile::encodeName(note).toStdString());
        ASSERT_EQ(exitCodeAs(nobody,
                             [&] {
                                 files::replace(theirs, "theirs");
                                 if (leave)
                                     leave();
                             }),
                  0);
        if (!leave)
            leaveNoFileAs(nobody, kind, note);
        // What is there, without following a link or waiting at a named pipe.
        const auto seen = [&note] {
            struct stat status = {};
            ::lstat(QFile::encodeName(note).constData(), &status);
            QByteArray what = QByteArray::number(status.st_mode) + ' ' + QByteArray::number(status.st_ino);
            if (QFile file(note); S_ISREG(status.st_mode) && file.open(QIODevice::ReadOnly))
                what += ' ' + file.readAll();
            return what;
        };
        const QByteArray before = seen();
        ExportRun historical(services(), catalog, RunKind::Historical, {});
        await(historical.beginList(target));
        await(historical.writeHistory(historyOf({8}, "1")));
        await(historical.endList(ListEnd::Completed));
        EXPECT_THAT(
            prompts.takeTexts(),
            ElementsAre(Has("Cannot write " + note
                            + ", the note of the securities whose history awaits the current quotes: it is "
                              "another user's "
                            + kind)));
        EXPECT_EQ(files::ownerOf(note), files::Owner::AnotherUser);
        EXPECT_EQ(seen(), before);
        EXPECT_EQ(files::read(theirs), "theirs");
        EXPECT_THAT(closes(folder), ElementsAre("15:1"));
    }
}

TEST_F(SecurityWriterTest, TheWizardFillsEmptySecuritiesInEveryIndexedFolder)
{
    const QStringList folders{folderWith("a", "ABC"), folderWith("b", "ABC")};
    rebuildIndex();
    metaStock.wizardRunning = true;
    SecurityWriter::addTo(catalog, metaStock, SecurityWriter::Reach::IndexedFolders);
    await(run.beginList(target));

    await(run.writeHistory(historyOf({8}, "1")));
    await(run.writeHistory(historyOf({9}, "2")));

    for (const QString &path : folders)
        EXPECT_THAT(closes(path), ElementsAre("8:1"));
    EXPECT_THAT(filesIn(folder), IsEmpty());
}

TEST_F(SecurityWriterTest, AChangedTickerIsRenamedWhereTheIndexHasItAndInTheListsFolderButNeverOverAnother)
{
    const QString indexed = folderWith("a", "OLD");
    rebuildIndex();
    write({quoteOf("A"), quoteOf("B"), quoteOf("OLD", "Own")});

    run.renameSymbol({"OLD", "Other"}, "NEW");
    run.renameSymbol({"A", {}}, "B");

    EXPECT_EQ(open(indexed)->findSecurity("NEW", Periodicity::Daily).value().name, "Kept");
    EXPECT_EQ(open(folder)->findSecurity("NEW", Periodicity::Daily).value().name, "Own");
    EXPECT_TRUE(open(folder)->symbolExists("A", Periodicity::Daily));
}

} // namespace tarvello::test
