#include "faults/holdings.h"
#include "faults/jobs.h"
#include "faults/saboteur.h"
#include "support/servicestest.h"

#include <QCoreApplication>
#include <QProcess>

#include <random>

namespace tarvello::test {

using testing::IsEmpty;

namespace {

constexpr char victimOption[] = "--kill-at";

QString rootOf(const paths::ProgramFolder &folder)
{
    return QDir::cleanPath(folder.file("..")) + u'/';
}

struct Outcome
{
    QStringList told; ///< to the user, in whichever way
    int operationCount = 0;
    std::string victim;
};

Outcome runJob(const FileJob &job, const paths::ProgramFolder &folder, Mishap mishap = {}, int turn = 0)
{
    ScriptedPrompts prompts;
    Session session(folder, prompts);
    const Saboteur saboteur(rootOf(folder), mishap, turn);
    QStringList messages;
    runProcedure(prompts, job.name, [&] { messages = job.run(session); });
    return {messages + prompts.takeTexts(), saboteur.count(), saboteur.victim()};
}

} // namespace

class FileFaults : public ServicesTest, public testing::WithParamInterface<FileJob>
{
protected:
    FileFaults()
    {
        installation.install(service.port());
        {
            Session session(installation.folder(), prompts);
            GetParam().prepare(session);
        }
        filesBefore = filesUnder(root);
        before = holdingsUnder(root);
        EXPECT_THAT(run().told, IsEmpty());
        filesAfter = filesUnder(root);
        after = holdingsUnder(root);
        EXPECT_NE(filesAfter, filesBefore);
    }

    Outcome run(Mishap mishap = {}, int turn = 0)
    {
        return runJob(GetParam(), installation.folder(), mishap, turn);
    }

    /// Every operation that the mishap can befall; of very many, always the same random choice.
    QList<int> turnsOf(Mishap mishap, int most)
    {
        putBack(root, filesBefore);
        QList<int> turns(run(mishap).operationCount);
        EXPECT_THAT(turns, testing::Not(IsEmpty()));
        std::iota(turns.begin(), turns.end(), 1);
        std::ranges::shuffle(turns, std::mt19937());
        return turns.mid(0, most);
    }

    void expectOldOrNew(const Contents &now) const
    {
        for (const QString &name : before.keys() + now.keys())
            EXPECT_THAT(now.value(name), testing::AnyOf(before.value(name), after.value(name)))
                << qPrintable(name);
    }

    void expectNextRunToComplete()
    {
        EXPECT_THAT(run().told, IsEmpty());
        const Contents now = holdingsUnder(root);
        for (auto held = after.begin(); held != after.end(); ++held) {
            // A file that all symbols share gets the next free number.
            if (held.key().startsWith(u"shared/"))
                EXPECT_TRUE(now.values().contains(*held)) << qPrintable(held.key());
            else
                EXPECT_EQ(now.value(held.key()), *held) << qPrintable(held.key());
        }
        // A security whose first write was cut off takes its number again.
        EXPECT_EQ(filesUnder(root).keys().filter(u"metastock/"), filesAfter.keys().filter(u"metastock/"));
    }

    void failEachOperation(Mishap mishap)
    {
        for (const int turn : turnsOf(mishap, 500)) {
            putBack(root, filesBefore);
            const Outcome outcome = run(mishap, turn);
            SCOPED_TRACE(testing::Message() << "operation " << turn << ", on " << outcome.victim);

            const Contents now = holdingsUnder(root);
            expectOldOrNew(now);
            EXPECT_TRUE(now == after || !outcome.told.isEmpty()) << "the failure was not reported";
            const Contents files = filesUnder(root);
            for (const QString &name : filesBefore.keys().filter(".DAT"))
                EXPECT_THAT(files[name], testing::AnyOf(filesBefore[name], filesAfter[name]));
            if (!outcome.victim.ends_with(".tmp"))
                EXPECT_THAT(files.keys().filter(".tmp"), IsEmpty());
            expectNextRunToComplete();
            if (HasFailure())
                return;
        }
    }

    const QString root = rootOf(installation.folder());
    Contents filesBefore;
    Contents filesAfter;
    Contents before;
    Contents after;
};

TEST_P(FileFaults, DiskFull)
{
    failEachOperation(Mishap::DiskFull);
}

TEST_P(FileFaults, NoPermission)
{
    failEachOperation(Mishap::NoPermission);
}

TEST_P(FileFaults, ShortWrite)
{
    failEachOperation(Mishap::ShortWrite);
}

TEST_P(FileFaults, ReadOnlyDisk)
{
    putBack(root, filesBefore);
    const Outcome outcome = run(Mishap::ReadOnlyDisk, 1);

    EXPECT_EQ(holdingsUnder(root), before);
    EXPECT_THAT(outcome.told, testing::Contains(Has(u"Read-only file system")));
    // The words are the user's: the names of their files, and no hidden one of ours.
    const QRegularExpression created("Cannot create " + QRegularExpression::escape(root) + "(\\S+):");
    const QRegularExpression deleted("Cannot delete " + QRegularExpression::escape(root) + "([^:]+):");
    for (const QString &text : outcome.told) {
        EXPECT_THAT(text, testing::Not(Has(u"corrupt")));
        EXPECT_THAT(text, testing::Not(Has(u"/.tarvello")));
        for (const auto &match : created.globalMatch(text))
            EXPECT_FALSE(filesBefore.contains(match.captured(1))) << qPrintable(text);
        for (const auto &match : deleted.globalMatch(text))
            EXPECT_TRUE(filesBefore.contains(match.captured(1))) << qPrintable(text);
    }
}

TEST_P(FileFaults, Kill)
{
    for (const int turn : turnsOf(Mishap::Kill, 60)) {
        SCOPED_TRACE(testing::Message() << "operation " << turn);
        putBack(root, filesBefore);
        QProcess victim;
        victim.setProcessChannelMode(QProcess::ForwardedChannels);
        victim.start(QCoreApplication::applicationFilePath(),
                     {victimOption, QString::number(turn), GetParam().name, installation.folder().path()});
        waitUntil([&victim] { return victim.state() == QProcess::NotRunning; });
        ASSERT_EQ(victim.exitCode(), SIGKILL);

        EXPECT_THAT(filesUnder(root).keys().filter(".tmp-journal"), IsEmpty())
            << "it would spoil the next draft";
        expectOldOrNew(holdingsUnder(root));
        expectNextRunToComplete();
        if (HasFailure())
            return;
    }
}

class CurrentQuotesKills : public ServicesTest
{
protected:
    CurrentQuotesKills()
    {
        installation.install(service.port());
        Session session(installation.folder(), prompts);
        job.prepare(session);
    }

    Outcome run() { return runJob(job, installation.folder()); }

    /// False when the run came to its end before the turn.
    bool runKilledAt(int turn)
    {
        QProcess victim;
        victim.setProcessChannelMode(QProcess::ForwardedChannels);
        victim.start(QCoreApplication::applicationFilePath(),
                     {victimOption, QString::number(turn), job.name, installation.folder().path()});
        waitUntil([&victim] { return victim.state() == QProcess::NotRunning; });
        return victim.exitCode() == SIGKILL;
    }

    qsizetype currentQuoteRequests() const { return service.requests("/d/quotes.csv").size(); }

    const FileJob job = historyWithCurrentQuotes();
    const QString root = rootOf(installation.folder());
};

TEST_F(CurrentQuotesKills, AHistoryKilledBeforeItsCurrentQuotesWereStoredHasTheNextOneFetchThem)
{
    const Contents before = filesUnder(root);
    const Outcome unkilled = run();
    ASSERT_THAT(unkilled.told, IsEmpty());
    const Contents after = holdingsUnder(root);
    EXPECT_EQ(after.value("bars of BEHIND").count('\n'), 10 + 1) << "the days asked for, and today's";
    EXPECT_THAT(currentQuoteRequests(), testing::Gt(0));
    // Once they have come, the same history adds nothing, and asks for nothing more.
    const qsizetype requests = currentQuoteRequests();
    EXPECT_THAT(run().told, IsEmpty());
    EXPECT_EQ(currentQuoteRequests(), requests);
    EXPECT_EQ(holdingsUnder(root), after);

    // Each kill alone, and with the next run killed too at the turn of the same number; then a run completes.
    for (int turn = 1; turn <= unkilled.operationCount; ++turn) {
        for (const bool killsTwice : {false, true}) {
            SCOPED_TRACE(testing::Message() << "killed at " << turn << " of " << unkilled.operationCount
                                            << (killsTwice ? ", twice" : ""));
            putBack(root, before);
            ASSERT_TRUE(runKilledAt(turn));
            if (killsTwice)
                runKilledAt(turn);
            EXPECT_THAT(run().told, IsEmpty());
            EXPECT_EQ(holdingsUnder(root), after);
            // What was owed has been settled.
            const qsizetype settled = currentQuoteRequests();
            run();
            EXPECT_EQ(currentQuoteRequests(), settled);
            if (HasFailure())
                return;
        }
    }
}

TEST(DeploymentFaults, AFileWhoseModeCannotChangeStillGivesItsPassword)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath("tarvello.ini");
    files::replace(path, "[database]\npassword=secret\n");
    const auto readableByAll = [&path] {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    };
    readableByAll();
    int operations = 0;
    {
        const Saboteur counter(folder.path(), Mishap::NoPermission, 0);
        Deployment::load(path);
        operations = counter.count();
    }

    // As on a file system without Unix modes: the change of mode, which comes last, is refused.
    readableByAll();
    static QStringList warnings;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &text) {
            if (type == QtWarningMsg)
                warnings += text;
        });
    const Saboteur saboteur(folder.path(), Mishap::NoPermission, operations);
    EXPECT_EQ(Deployment::load(path).databasePassword, "secret");
    qInstallMessageHandler(previous);
    EXPECT_EQ(saboteur.victim(), path.toStdString());
    EXPECT_THAT(warnings, testing::ElementsAre(Has(u"other users may read the database's password")));
}

INSTANTIATE_TEST_SUITE_P(, FileFaults, testing::ValuesIn(fileJobs()),
                         [](const auto &each) { return each.param.name.toStdString(); });

} // namespace tarvello::test

int main(int argc, char *argv[])
{
    using namespace tarvello;
    using namespace tarvello::test;
    testing::InitGoogleMock(&argc, argv);

    // As the victim of a test, in that test's environment.
    if (argc == 5 && qstrcmp(argv[1], victimOption) == 0) {
        const QCoreApplication application(argc, argv);
        const QList<FileJob> jobs = fileJobs() << historyWithCurrentQuotes();
        for (const FileJob &job : jobs) {
            if (job.name == argv[3])
                runJob(job, paths::ProgramFolder(QFile::decodeName(argv[4])), Mishap::Kill,
                       std::atoi(argv[2]));
        }
        return EXIT_SUCCESS;
    }

    const Environment environment;
    const QCoreApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
