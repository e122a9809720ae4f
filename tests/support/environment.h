#pragma once

#include "platform/async.h"

#include <QDate>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <sys/types.h>

#include <functional>
#include <ostream>

// So that failures show these as texts.
void PrintTo(const QString &text, std::ostream *out);
void PrintTo(const QByteArray &bytes, std::ostream *out);
void PrintTo(const QDate &date, std::ostream *out);

// Matchers hold a literal as a pointer, which the program's own code may not compare with a QString.
inline bool operator==(const QString &text, const char *literal)
{
    return text == QString::fromUtf8(literal);
}

namespace tarvello::test {

/// A home folder of its own, no proxy and no screen. Make one before the application object.
class Environment
{
public:
    Environment();

private:
    QTemporaryDir m_home;
};

/// A file of the source tree, and one beside the built programs.
QString sourceFile(const QString &path);
QString builtFile(const QString &name);

/// Runs the event loop until `condition` holds. Throws, failing the test, when it never does.
void waitUntil(const std::function<bool()> &condition);

/// Lets everything that is pending happen, deferred deletions included.
void settle();

/// Runs the event loop until the coroutine has ended, and gives its result or its exception.
template<typename T>
T await(Task<T> &&task)
{
    waitUntil([&task] { return task.isReady(); });
    return task.operator co_await().await_resume();
}

/// The names of the files in a folder, hidden ones too, sorted.
QStringList filesIn(const QString &folder);

/// The user that root's tests act as when a file must be another user's.
constexpr uid_t nobody = 65534;

/// Runs `work` in a process of its own as `user`, and gives its exit code: 1 when it threw Error. Only root
/// can act as another user.
int exitCodeAs(uid_t user, const std::function<void()> &work);

/// Leaves at `path` a "named pipe", a "device" or a "folder", as messages call them, that is `user`'s. Only
/// root can. Throws Error.
void leaveNoFileAs(uid_t user, const QString &kind, const QString &path);

/// Lets every user pass through the folders above `path`, as they may on the way to a folder that all share.
void letEveryonePassTo(const QString &path);

/// The lines, each ended by CR LF.
QByteArray crlfLines(const QByteArrayList &lines);

/// Matches a QString or QByteArray that contains `piece`.
MATCHER_P(Has, piece, "")
{
    return arg.contains(piece);
}

} // namespace tarvello::test
