#include "platform/codepage.h"
#include "platform/deployment.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/folderlisting.h"
#include "platform/folderlock.h"
#include "platform/paths.h"
#include "support/environment.h"

#include <QDir>
#include <QRegularExpression>
#include <QScopeGuard>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <thread>

namespace {

/// Done once, just before the next open of a path that passes through a folder named L2: another user's swap
/// of that folder, between what the program looked at and what it opens.
std::function<void()> beforeOpeningThroughL2;

void beforeOpening(const char *path)
{
    const QByteArrayView text(path);
    if (beforeOpeningThroughL2
        && (text == "L2" || text.startsWith("L2/") || text.contains("/L2/") || text.endsWith("/L2")))
        std::exchange(beforeOpeningThroughL2, {})();
}

} // namespace

// Stand in for the system's opens, which the program's code calls here, so that a swap can come between a
// look at a path and its open.
extern "C" {

int openat(int folder, const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    beforeOpening(path);
    return int(::syscall(SYS_openat, folder, path, flags, mode));
}

int open(const char *path, int flags, ...)
{
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? va_arg(arguments, mode_t) : 0;
    va_end(arguments);
    return openat(AT_FDCWD, path, flags, mode);
}

int openat64(int folder, const char *path, int flags, ...) __attribute__((alias("openat")));
int open64(const char *path, int flags, ...) __attribute__((alias("open")));

} // extern "C"

namespace tarvello::test {

using testing::ElementsAre;
using namespace std::chrono_literals;

namespace {

/// Runs `work` in a process of its own for each number from 0, while `meanwhile` runs here over and over,
/// and gives the processes' exit codes.
QList<int> exitCodesOf(int count, const std::function<int(int)> &work,
                       const std::function<void()> &meanwhile = {})
{
    QList<pid_t> children;
    for (int number = 0; number < count; ++number) {
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(work(number));
        children += child;
    }
    QList<int> codes(count, -1);
    for (qsizetype running = count; running > 0;) {
        if (meanwhile)
            meanwhile();
        for (qsizetype each = 0; each < count; ++each) {
            int status = 0;
            if (codes[each] < 0 && ::waitpid(children[each], &status, meanwhile ? WNOHANG : 0) > 0) {
                codes[each] = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                --running;
            }
        }
    }
    return codes;
}

QString draftOf(const QString &path)
{
    return files::Replacement(path).draftPath();
}

} // namespace

class FilesTest : public testing::Test
{
protected:
    QTemporaryDir folder;
    QString path = folder.filePath("IBM.ASC");
};

TEST_F(FilesTest, AWriteThatFallsShortLeavesTheFileAsItWas)
{
    files::replace(path, "12345");
    {
        rlimit usual = {};
        getrlimit(RLIMIT_FSIZE, &usual);
        const auto restore = qScopeGuard([&] { setrlimit(RLIMIT_FSIZE, &usual); });
        const rlimit eightBytes = {8, usual.rlim_max};
        std::signal(SIGXFSZ, SIG_IGN);
        setrlimit(RLIMIT_FSIZE, &eightBytes);

        EXPECT_THROW(files::append(path, "67890"), Error);
        try {
            files::replace(path, "1234567890");
            ADD_FAILURE() << "the file grew beyond its limit";
        } catch (const Error &error) {
            EXPECT_THAT(error.description().toStdString(),
                        testing::StartsWith("Cannot write " + path.toStdString()));
        }
    }
    EXPECT_EQ(files::read(path), "12345");
    EXPECT_THAT(filesIn(folder.path()), ElementsAre("IBM.ASC"));
}

TEST_F(FilesTest, ARewriteKeepsLinksAndPermissions)
{
    files::replace(path, "old");
    const auto ownerOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    QFile::setPermissions(path, ownerOnly);
    QFile::link(path, folder.filePath("link"));

    files::replace(folder.filePath("link"), "new");

    EXPECT_EQ(files::read(path), "new");
    EXPECT_EQ(QFile::permissions(path), ownerOnly);
}

TEST_F(FilesTest, NeverOverwritesWhatMustBeNewNorTouchesALockedFile)
{
    files::create(path, "first");
    files::create(folder.filePath("other"), "second");
    EXPECT_THROW(files::create(path, "again"), Error);
    EXPECT_THROW(files::rename(folder.filePath("other"), path), Error);

    const auto held = files::File::openForUpdate(path);
    EXPECT_THROW(files::File::openForUpdate(path, 0ms).append("more"), Error);
    EXPECT_EQ(files::read(path), "first");
}

TEST_F(FilesTest, AWriterWaitsAMomentForTheLockOfAnother)
{
    files::replace(path, "1");
    int held[2];
    int checked[2];
    ASSERT_EQ(::pipe(held), 0);
    ASSERT_EQ(::pipe(checked), 0);
    char signal = 0;
    const QList<int> codes = exitCodesOf(
        1,
        [&](int) {
            files::File file = files::File::openForUpdate(path);
            std::ignore = ::write(held[1], "x", 1);
            std::ignore = ::read(checked[0], &signal, 1);
            std::this_thread::sleep_for(100ms);
            file.append("2");
            return 0;
        },
        [&] {
            if (signal)
                return;
            std::ignore = ::read(held[0], &signal, 1);
            EXPECT_THROW(files::File::openForUpdate(path, 0ms), Error);
            std::ignore = ::write(checked[1], "x", 1);
            files::append(path, "3");
        });
    EXPECT_THAT(codes, ElementsAre(0));
    EXPECT_EQ(files::read(path), "123");
}

TEST_F(FilesTest, ProcessesThatRewriteOneFileSideBySideEachPutItThereWhole)
{
    constexpr qsizetype size = 1 << 16;
    files::replace(path, QByteArray(size, 'a'));
    int spoiled = 0;
    const QList<int> failures = exitCodesOf(
        4,
        [&](int writer) {
            int failed = 0;
            for (int round = 0; round < 300; ++round) {
                try {
                    files::replace(path, QByteArray(size, char('a' + writer)));
                } catch (const Error &error) {
                    if (failed++ == 0)
                        std::fprintf(stderr, "%s\n", qPrintable(error.description()));
                }
            }
            return std::min(failed, 100);
        },
        [&] {
            const QByteArray now = files::read(path);
            spoiled += now.size() != size || now.count(now.front()) != size;
        });
    EXPECT_THAT(failures, testing::Each(0));
    EXPECT_EQ(spoiled, 0);
    EXPECT_THAT(filesIn(folder.path()), ElementsAre("IBM.ASC"));
}

TEST_F(FilesTest, ADraftOfAnotherUserIsSteppedOverAndLeftAlone)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can leave a file to another user";
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    const QString draft = draftOf(path);
    for (const auto &[owner, writer] : {std::pair{nobody, uid_t(0)}, std::pair{uid_t(0), nobody}}) {
        files::remove(path);
        files::replace(draft, "theirs");
        ASSERT_EQ(::chown(QFile::encodeName(draft).constData(), owner, owner), 0);
        ASSERT_EQ(::chmod(QFile::encodeName(draft).constData(), 0644), 0);

        const QList<int> codes = exitCodesOf(1, [&](int) {
            if (::setgid(writer) != 0 || ::setuid(writer) != 0)
                return 2;
            try {
                files::replace(path, "mine");
                return 0;
            } catch (const Error &error) {
                std::fprintf(stderr, "%s\n", qPrintable(error.description()));
                return 1;
            }
        });
        EXPECT_THAT(codes, ElementsAre(0)) << "as " << writer;
        EXPECT_EQ(files::read(path), "mine");
        EXPECT_EQ(files::read(draft), "theirs");
        EXPECT_THAT(filesIn(folder.path()), ElementsAre(QFileInfo(draft).fileName(), "IBM.ASC"));
    }
}

TEST_F(FilesTest, ALinkIsFollowedOnlyWhenItIsOurOwnOrRoots)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can leave a link to another user";
    // Another user's link, in a folder that all may write, to a file of root's that they cannot reach.
    ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0777), 0);
    const QTemporaryDir rootsFolder;
    const QString secret = rootsFolder.filePath("secret");
    const QString missing = rootsFolder.filePath("missing");
    files::create(secret, "root's");
    const auto linkTo = [this](const QString &target, uid_t owner) {
        files::remove(path);
        QFile::link(target, path);
        return ::lchown(QFile::encodeName(path).constData(), owner, owner) == 0;
    };
    const std::function<void()> steps[] = {
        [this] { files::File::openForReading(path); },
        [this] { files::File::openForUpdate(path).append("theirs"); },
        [this] { files::append(path, "theirs"); },
        [this] { files::replace(path, "theirs"); },
        [this] { files::File::tryLock(path); },
    };
    for (const QString &target : {secret, missing}) {
        for (const auto &step : steps) {
            ASSERT_TRUE(linkTo(target, nobody));
            try {
                step();
                ADD_FAILURE() << "followed to " << qPrintable(target);
            } catch (const Error &error) {
                EXPECT_THAT(error.description(), Has(path + ": it is another user's link"));
            }
        }
    }
    EXPECT_EQ(files::read(secret), "root's");
    EXPECT_FALSE(files::fileExists(missing));

    ASSERT_TRUE(linkTo(secret, 0));
    files::append(path, " and mine");
    EXPECT_EQ(files::read(secret), "root's and mine");
}

TEST_F(FilesTest, ALinkAmongTheFoldersIsFollowedAsTheSystemDoesInStickySharedFolders)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can leave a link to another user";
    // A folder of root's that others cannot reach, and a folder that they share.
    const QTemporaryDir rootsFolder;
    const QString shared = folder.filePath("shared");
    files::makeFolder(shared);
    files::create(rootsFolder.filePath("IBM.ASC"), "root's");
    const std::tuple<const char *, mode_t, uid_t, uid_t, bool> cases[] = {
        {"their link in a sticky folder", 01777, 0, nobody, false},
        {"their link in a sticky folder of theirs", 01777, nobody, nobody, true},
        {"root's link in a sticky folder", 01777, nobody, 0, true},
        {"their link in a folder that is not sticky", 0777, 0, nobody, true},
    };
    for (const auto &[what, mode, folderOwner, linkOwner, isFollowed] : cases) {
        SCOPED_TRACE(what);
        const QByteArray sharedName = QFile::encodeName(shared);
        ASSERT_EQ(::chown(sharedName.constData(), folderOwner, folderOwner), 0);
        ASSERT_EQ(::chmod(sharedName.constData(), mode), 0);
        const QString link = shared + "/L2";
        files::remove(link);
        files::remove(rootsFolder.filePath("MSFT.ASC"));
        QFile::link(rootsFolder.path(), link);
        ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), linkOwner, linkOwner), 0);

        const std::function<void()> steps[] = {
            [&] { files::read(link + "/IBM.ASC"); },
            [&] { files::append(link + "/MSFT.ASC", "theirs"); },
            [&] { files::replace(link + "/MSFT.ASC", "theirs"); },
        };
        for (const auto &step : steps) {
            try {
                step();
                EXPECT_TRUE(isFollowed);
            } catch (const Error &error) {
                EXPECT_FALSE(isFollowed) << qPrintable(error.description());
                EXPECT_THAT(error.description(), Has(link + " is another user's link"));
            }
        }
        EXPECT_EQ(files::fileExists(rootsFolder.filePath("MSFT.ASC")), isFollowed);
    }
}

TEST_F(FilesTest, AnotherUsersFileIsReadButNeitherWrittenNorReplacedInAStickySharedFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can leave a file to another user";
    const QString shared = folder.filePath("shared");
    files::makeFolder(shared);
    const QString theirs = shared + "/IBM.ASC";
    const QString mine = folder.filePath("mine");
    // Where this user's own link leads.
    const QString link = folder.filePath("link");
    QFile::link(theirs, link);
    const std::tuple<const char *, mode_t, uid_t, uid_t, bool> cases[] = {
        {"their file in a sticky folder", 01777, 0, nobody, false},
        {"their file in a sticky folder of theirs", 01777, nobody, nobody, true},
        {"this user's file in a sticky folder of theirs", 01777, nobody, 0, true},
        {"their file in a folder that is not sticky", 0777, 0, nobody, true},
        {"their file in a sticky folder that only its owner writes", 01755, 0, nobody, true},
    };
    const std::function<void()> writes[] = {
        [&] { files::append(theirs, "mine"); },
        [&] { files::File::openForUpdate(theirs); },
        [&] { files::File::openForUpdate(files::Folder(shared), "IBM.ASC"); },
        [&] { files::append(link, "mine"); },
        [&] { files::replace(theirs, "mine"); },
        [&] { files::replace(files::Folder(shared), "IBM.ASC", "mine"); },
        [&] { files::replace(link, "mine"); },
        [&] {
            files::replace(mine, "mine");
            files::renameOver(mine, theirs);
        },
    };
    for (const auto &[what, mode, folderOwner, fileOwner, isWritten] : cases) {
        for (const auto &write : writes) {
            SCOPED_TRACE(testing::Message() << what << ", write " << &write - writes);
            const QByteArray sharedName = QFile::encodeName(shared);
            ASSERT_EQ(::chown(sharedName.constData(), folderOwner, folderOwner), 0);
            ASSERT_EQ(::chmod(sharedName.constData(), mode), 0);
            files::remove(theirs);
            files::create(theirs, "theirs");
            ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), fileOwner, fileOwner), 0);

            EXPECT_EQ(files::read(theirs), "theirs");
            try {
                write();
                EXPECT_TRUE(isWritten);
            } catch (const Error &error) {
                EXPECT_FALSE(isWritten) << qPrintable(error.description());
                EXPECT_THAT(error.description(),
                            testing::AllOf(Has(u"Cannot write "), Has(u": it is another user's file")));
                EXPECT_EQ(files::read(theirs), "theirs");
                EXPECT_EQ(files::ownerOf(theirs), files::Owner::AnotherUser);
            }
            files::remove(mine);
        }
    }
}

/// A sticky shared folder where nobody keeps a folder L2 of their own, and root's private folder, for which
/// nobody swaps L2.
class SwappedFolderTest : public FilesTest
{
protected:
    void SetUp() override
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "Only root can act as another user";
        files::create(rootsFolder.filePath("IBM.ASC"), "root's");
        ASSERT_EQ(::chmod(QFile::encodeName(folder.path()).constData(), 0755), 0);
        files::makeFolder(shared);
        ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
        ASSERT_THAT(exitCodesOf(1,
                                [this](int) {
                                    if (::setgid(nobody) != 0 || ::setuid(nobody) != 0)
                                        return 2;
                                    try {
                                        files::makeFolder(theirs);
                                        files::create(theirs + "/IBM.ASC", "theirs");
                                        return 0;
                                    } catch (const Error &) {
                                        return 1;
                                    }
                                }),
                    ElementsAre(0));
    }

    /// Nobody puts L2 aside, and a link of theirs to root's folder in its place.
    void swap() const
    {
        ASSERT_EQ(::rename(QFile::encodeName(theirs).constData(), QFile::encodeName(aside).constData()), 0);
        ASSERT_TRUE(QFile::link(rootsFolder.path(), theirs));
        ASSERT_EQ(::lchown(QFile::encodeName(theirs).constData(), nobody, nobody), 0);
    }

    void swapBack() const
    {
        ASSERT_EQ(::unlink(QFile::encodeName(theirs).constData()), 0);
        ASSERT_EQ(::rename(QFile::encodeName(aside).constData(), QFile::encodeName(theirs).constData()), 0);
    }

    void expectRootsFolderUntouched() const
    {
        EXPECT_THAT(filesIn(rootsFolder.path()), ElementsAre("IBM.ASC"));
        EXPECT_EQ(files::read(rootsFolder.filePath("IBM.ASC")), "root's");
    }

    const QTemporaryDir rootsFolder;
    const QString shared = folder.filePath("shared");
    const QString theirs = shared + "/L2";
    const QString aside = shared + "/L2-aside";
};

TEST_F(SwappedFolderTest, AFolderSwappedForALinkBetweenTheLookAndTheOpenIsNotFollowed)
{
    // Root reaches the shared folder through a link of its own, which has each folder looked at in turn.
    ASSERT_TRUE(QFile::link(shared, folder.filePath("via")));
    const QString through = folder.filePath("via/L2/");
    const std::pair<const char *, std::function<void()>> steps[] = {
        {"read", [&] { EXPECT_EQ(files::read(through + "IBM.ASC"), "theirs"); }},
        {"update", [&] { files::File::openForUpdate(through + "IBM.ASC").append(" and root's"); }},
        {"append", [&] { files::append(through + "MSFT.ASC", "root's"); }},
        {"replace", [&] { files::replace(through + "IBM.ASC", "root's"); }},
        {"create", [&] { files::create(through + "MSFT.ASC", "root's"); }},
    };
    for (const auto &[what, step] : steps) {
        SCOPED_TRACE(what);
        beforeOpeningThroughL2 = [this] { swap(); };
        try {
            step();
        } catch (const Error &error) {
            EXPECT_THAT(error.description(), Has(theirs + " is another user's link"));
        }
        EXPECT_FALSE(beforeOpeningThroughL2) << "nothing was opened through L2";
        beforeOpeningThroughL2 = {};
        swapBack();
        expectRootsFolderUntouched();
    }
}

TEST_F(SwappedFolderTest, AFolderOpenedOnceKeepsItsFilesWhateverItsPathBecomes)
{
    const files::Folder opened(theirs);
    swap();
    files::File::openForUpdate(opened, "IBM.ASC").append(" and root's");
    EXPECT_EQ(files::File::openForReading(opened, "IBM.ASC").readAll(), "theirs and root's");
    files::replace(opened, "IBM.ASC", "root's");
    files::create(opened, "MSFT.ASC", "root's");

    expectRootsFolderUntouched();
    EXPECT_THAT(filesIn(aside), ElementsAre("IBM.ASC", "MSFT.ASC"));
    EXPECT_EQ(files::read(aside + "/IBM.ASC"), "root's");
}

TEST_F(FilesTest, OnlyARegularFileIsOpenedAndNoneIsWaitedFor)
{
    // A named pipe where a file is looked for: an open that waited for its other end would wait for good.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0666), 0);
    files::makeFolder(folder.filePath("F1.DAT"));
    const std::tuple<const char *, QString, std::function<void(const QString &)>> steps[] = {
        {"read", path, [](const QString &file) { files::read(file); }},
        {"update", path, [](const QString &file) { files::File::openForUpdate(file); }},
        {"lock", path, [](const QString &file) { files::File::tryLock(file); }},
        {"append", path, [](const QString &file) { files::append(file, "x"); }},
        {"hand on", path, [](const QString &file) { files::openablePath(file); }},
        {"read a folder", folder.filePath("F1.DAT"), [](const QString &file) { files::read(file); }},
        {"update a folder", folder.filePath("F1.DAT"),
         [](const QString &file) { files::File::openForUpdate(file); }},
        {"read a device", "/dev/zero", [](const QString &file) { files::read(file); }},
    };
    const QList<int> codes = exitCodesOf(std::size(steps), [&](int step) {
        // An open that blocks fails the test instead of holding it up.
        ::alarm(10);
        const auto &[what, file, work] = steps[step];
        QString outcome = "taken";
        try {
            work(file);
        } catch (const Error &error) {
            outcome = error.description();
        }
        if (outcome.contains(QRegularExpression(QRegularExpression::escape(file)
                                                + ": it is a (named pipe|folder|device), not a file$")))
            return 0;
        std::fprintf(stderr, "%s: %s\n", what, qPrintable(outcome));
        return 1;
    });
    EXPECT_THAT(codes, ElementsAre(0, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(FilesTest, ATidiedFolderKeepsOnlyTheDraftsThatAreHeldOrNotOurs)
{
    const QString leftover = draftOf(folder.filePath("quotes20261228-1.xls"));
    files::create(leftover, "killed");
    files::create(folder.filePath(".tarvello-notes.txt"), "someone's");
    files::Replacement live(path);
    live.write("live");
    QStringList kept{QFileInfo(live.draftPath()).fileName(), ".tarvello-notes.txt"};
    if (::geteuid() == 0) {
        const QString theirs = draftOf(folder.filePath("theirs.xls"));
        files::create(theirs, "theirs");
        ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), nobody, nobody), 0);
        kept += QFileInfo(theirs).fileName();
    }

    files::clearLeftoverDrafts(folder.path());

    kept.sort();
    EXPECT_EQ(filesIn(folder.path()), kept);
    live.commit();
    EXPECT_EQ(files::read(path), "live");
}

TEST_F(FilesTest, TwoWritersOfOneFileNeverShareADraft)
{
    // As two program copies that export into one folder.
    {
        files::Replacement first(path);
        files::Replacement second(path);
        first.write("first");
        second.write("second");
        first.commitAsNew();
        EXPECT_EQ(files::read(path), "first");
        EXPECT_THROW(second.commitAsNew(), Error);
    }
    {
        files::Replacement first(path);
        files::Replacement second(path);
        first.write("1");
        second.write("2");
        second.commit();
        first.commit();
    }
    EXPECT_EQ(files::read(path), "1");

    // What two writers that crashed left behind goes with the next rewrite.
    QStringList drafts;
    {
        const files::Replacement crashed(path);
        const files::Replacement beside(path);
        drafts = {crashed.draftPath(), beside.draftPath()};
    }
    for (const QString &draft : drafts)
        files::create(draft, "left over");
    files::replace(path, "new");
    EXPECT_EQ(files::read(path), "new");
    EXPECT_THAT(filesIn(folder.path()), ElementsAre("IBM.ASC"));
}

TEST_F(FilesTest, DeletingATreeFollowsNoLinkAndRefusesRoots)
{
    files::makeFolder(folder.filePath("tree/deep"));
    files::makeFolder(folder.filePath("precious"));
    files::create(folder.filePath("tree/deep/.hidden"), "x");
    files::create(folder.filePath("precious/data"), "x");
    QFile::link(folder.filePath("precious"), folder.filePath("tree/link"));
    QFile::link(folder.filePath("precious"), folder.filePath("link"));

    EXPECT_TRUE(files::deleteFolderTree(folder.filePath("tree/")));
    EXPECT_TRUE(files::deleteFolderTree(folder.filePath("link/")));

    EXPECT_FALSE(files::folderExists(folder.filePath("tree")));
    EXPECT_TRUE(files::fileExists(folder.filePath("precious/data")));
    EXPECT_FALSE(files::deleteFolderTree({}));
    EXPECT_FALSE(files::deleteFolderTree(QDir::homePath()));
}

TEST_F(FilesTest, AListingFindsANameInAnyCaseAndPrefersTheExactOne)
{
    for (const QString &name : QStringList{"ibm.prn", "Abc.prn", "abc.prn"})
        files::create(folder.filePath(name), {});
    const FolderListing listing(folder.path());

    EXPECT_EQ(listing.pathOf("IBM.PRN"), folder.filePath("ibm.prn"));
    EXPECT_EQ(listing.pathOf("abc.prn"), folder.filePath("abc.prn"));
    EXPECT_EQ(listing.pathOf("NEW.PRN"), folder.filePath("NEW.PRN"));
    EXPECT_THROW(FolderListing{QString(".")}, Error);
}

TEST_F(FilesTest, AFolderThatIsNotThereIsSaidToBeMissing)
{
    files::replace(path, "a file");
    const auto failureOf = [](const std::function<void()> &step) {
        try {
            step();
        } catch (const Error &error) {
            return std::pair(error.number(), error.description());
        }
        return std::pair(0, QString());
    };
    for (const auto &[folder, reason] : {std::pair{folder.filePath("gone"), "The folder does not exist"},
                                         std::pair{path, "Not a directory"}}) {
        for (const auto &step : std::initializer_list<std::function<void()>>{
                 [&] { FolderListing{folder}; }, [&] { FolderLock::tryLock(folder); }}) {
            const auto [number, description] = failureOf(step);
            EXPECT_EQ(number, Error::PathNotFound);
            EXPECT_THAT(description.toStdString(), testing::EndsWith(reason));
        }
    }
}

TEST_F(FilesTest, TheDeploymentFileKeepsAPasswordAsItIsWritten)
{
    files::replace(path, "[hosts]\r\ndefault = example:81/x/\r\n;web=no\r\nupdate=up\r\n"
                         "[database]\npassword=a,b;c\\d\n[updates]\npublic_key=\"RW=\"\n");
    const Deployment deployment = Deployment::load(path);

    EXPECT_EQ(deployment.databasePassword, "a,b;c\\d");
    EXPECT_EQ(deployment.updatePublicKey, "RW=");
    EXPECT_EQ(deployment.hosts.text({Host::Web, "/new.htm"}), "http://example:81/x/new.htm");
    EXPECT_EQ(deployment.hosts.text({Host::Update, "/a", "uk"}), "http://uk.up/a");
}

TEST_F(FilesTest, AHostLineMayBeAPlainHttpAddressButNoOther)
{
    files::replace(path, "[hosts]\ndefault=http://example:81/x/\nupdate=HTTP://up\n");
    const Deployment deployment = Deployment::load(path);
    EXPECT_EQ(deployment.hosts.text({Host::Web, "/new.htm"}), "http://example:81/x/new.htm");
    EXPECT_EQ(deployment.hosts.text({Host::Update, "/a", "uk"}), "http://uk.up/a");

    for (const QByteArray line : {"default=https://example", "update=ftp://up/x"}) {
        files::replace(path, "[hosts]\n" + line + "\n");
        try {
            Deployment::load(path);
            ADD_FAILURE() << line.constData();
        } catch (const Error &error) {
            EXPECT_THAT(error.description(),
                        Has(QString("\"%1\" under [hosts] in tarvello.ini").arg(QString::fromUtf8(line))));
            EXPECT_THAT(error.description(), Has(u"plain HTTP"));
        }
    }
}

TEST_F(FilesTest, ADeploymentFileWithAPasswordBecomesTheOwnersAlone)
{
    constexpr auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    for (const auto &[text, mode] :
         {std::pair{"[database]\npassword=secret\n", QFile::ReadOwner | QFile::WriteOwner},
          std::pair{"[database]\npassword=\n", everyone}}) {
        files::replace(path, text);
        QFile::setPermissions(path, everyone);
        Deployment::load(path);
        EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), mode) << text;
    }
}

TEST(Paths, WindowsFoldersMeanSomethingHere)
{
    EXPECT_EQ(paths::resolve(" C:\\forex\\ "), QDir::homePath() + "/forex/");
    EXPECT_EQ(paths::normalizePath({}), QDir::homePath());
    EXPECT_EQ(paths::normalizePath("/"), "/");
    EXPECT_EQ(paths::normalizePath("/data\\"), "/data");
}

TEST(CodePage, EveryByteSurvivesTheRoundTrip)
{
    QByteArray bytes(256, 0);
    std::iota(bytes.begin(), bytes.end(), 0);
    EXPECT_EQ(toWindows1252(fromWindows1252(bytes)), bytes);
    EXPECT_EQ(toWindows1252(u"€é日"), "\x80\xe9?");
}

} // namespace tarvello::test
