#include "faults/holdings.h"
#include "faults/saboteur.h"
#include "metastock/library/filelibrary.h"
#include "metastock/library/values.h"
#include "platform/files.h"
#include "support/environment.h"

#include <sys/wait.h>

namespace tarvello::test {

using namespace metastock;

namespace {

/// What a run into a MetaStock folder does: it finds or adds a security, gives it a day and saves.
void addDay(const QString &folder)
{
    const auto writer = FileLibrary().openFolder(folder);
    const std::optional<Security> found = writer->findSecurity("NEW", Periodicity::Daily);
    const Security security = found ? *found : writer->addSecurity("NEW", "New", Periodicity::Daily);
    writer->appendArrays(security, {{2026'01'05, 0, 1, 2, 1, 2, 100}});
    writer->saveFolder();
}

/// False when the run came to its end before the turn.
bool addDayKilledAt(const QString &folder, int turn)
{
    const pid_t child = ::fork();
    if (child == 0) {
        const Saboteur saboteur(folder, Mishap::Kill, turn);
        addDay(folder);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // As each run does before it writes into a folder.
    files::clearLeftoverDrafts(folder);
    return WIFSIGNALED(status);
}

void addSecurities(const QString &folder, int count)
{
    const auto writer = FileLibrary().openFolder(folder);
    for (int number = 1; number <= count; ++number)
        writer->appendArrays(writer->addSecurity(QString("S%1").arg(number), {}, Periodicity::Daily),
                             {{2025'12'31, 0, 1, 1, 1, 1, 1}});
}

/// As other programs leave it: EMASTER lacks the record of a security of MASTER.
void dropSecondEmasterRecord(const QString &folder)
{
    constexpr int recordSize = 192;
    QByteArray emaster = files::read(folder + "EMASTER");
    emaster.remove(2 * recordSize, recordSize);
    putValue<quint16>(emaster, 0, quint16(emaster.size() / recordSize - 1));
    files::replace(folder + "EMASTER", emaster);
}

} // namespace

TEST(FolderKills, AfterAKillAnywhereInAnAdditionTheNextRunLeavesWhatAnUnkilledOneWould)
{
    const std::tuple<const char *, std::function<void(const QString &)>, bool> cases[] = {
        {"a new folder", [](const QString &) {}, false},
        {"EMASTER in step with MASTER", [](const QString &folder) { addSecurities(folder, 3); }, false},
        {"EMASTER out of step with MASTER",
         [](const QString &folder) {
             addSecurities(folder, 3);
             dropSecondEmasterRecord(folder);
         },
         true},
    };
    for (const auto &[name, prepare, killsTwice] : cases) {
        SCOPED_TRACE(name);
        const QTemporaryDir root;
        const QString folder = root.path() + u'/';
        prepare(folder);
        const Contents before = filesUnder(folder);
        int turns = 0;
        {
            const Saboteur counter(folder, Mishap::Kill, 0);
            addDay(folder);
            turns = counter.count();
        }
        const Contents unkilled = filesUnder(folder);

        // Where it is asked for, the run after the kill is killed too, at each of its turns in turn.
        for (int turn = 1; turn <= turns; ++turn) {
            bool isKilledAgain = killsTwice;
            for (int nextTurn = 1; nextTurn == 1 || isKilledAgain; ++nextTurn) {
                putBack(folder, before);
                addDayKilledAt(folder, turn);
                if (killsTwice)
                    isKilledAgain = addDayKilledAt(folder, nextTurn);
                addDay(folder);
                const Contents now = filesUnder(folder);
                QStringList differing;
                for (const QString &file :
                     QSet(now.keyBegin(), now.keyEnd()) + QSet(unkilled.keyBegin(), unkilled.keyEnd())) {
                    if (now.value(file) != unkilled.value(file))
                        differing += file;
                }
                EXPECT_THAT(differing, testing::IsEmpty())
                    << "killed at " << turn << " of " << turns << ", then at " << nextTurn;
            }
        }
    }
}

TEST(FolderFaults, OnAReadOnlyDiskAChangeNamesTheFileOfTheUsersThatItWouldChange)
{
    const QTemporaryDir root;
    const QString folder = root.path() + u'/';
    addSecurities(folder, 1);
    const auto writer = FileLibrary().openFolder(folder);
    const Security stored = writer->findSecurity("S1", Periodicity::Daily).value();
    const Saboteur saboteur(folder, Mishap::ReadOnlyDisk, 1);
    const std::pair<std::function<void()>, QString> cases[] = {
        {[&] { writer->appendArrays(stored, {{2026'01'05, 0, 1, 1, 1, 1, 1}}); }, "Cannot write F1.DAT"},
        {[&] { writer->addSecurity("NEW", {}, Periodicity::Daily); }, "Cannot create F2.DAT"},
    };
    for (const auto &[change, words] : cases) {
        try {
            change();
            ADD_FAILURE() << "changed a read-only disk";
        } catch (const Error &error) {
            EXPECT_EQ(error.description(),
                      QString(words).replace(" F", " " + folder + "F") + ": Read-only file system");
        }
    }
}

} // namespace tarvello::test
