#include "support/environment.h"

#include "platform/codepage.h"
#include "platform/error.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QTimer>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>

void PrintTo(const QString &text, std::ostream *out)
{
    *out << testing::PrintToString(text.toStdString());
}

void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    *out << testing::PrintToString(bytes.toStdString());
}

void PrintTo(const QDate &date, std::ostream *out)
{
    *out << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : "no date");
}

namespace tarvello::test {

using namespace std::chrono_literals;

namespace {

void setUpLocale()
{
    const QByteArray regional = qgetenv("TEST_LOCALE");
    qputenv("LC_ALL", regional.isEmpty() ? QByteArray("C.UTF-8") : regional);
    if (regional.isEmpty())
        return;
    std::setlocale(LC_ALL, "");
    if (*std::localeconv()->decimal_point != ',' || QLocale().decimalPoint() != u",")
        qFatal("The locale %s is not in effect", regional.constData());
}

} // namespace

Environment::Environment()
{
    const QByteArray home = QFile::encodeName(m_home.path());
    qputenv("HOME", home);
    qputenv("XDG_RUNTIME_DIR", home);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home + "/bus"); // never the user's own keychain
    setUpLocale();
    for (const char *name :
         {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "http_proxy", "HTTP_PROXY", "all_proxy"})
        qunsetenv(name);
}

QString builtFile(const QString &name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

QString sourceFile(const QString &path)
{
    return QDir::cleanPath(builtFile(TARVELLO_SOURCE_DIR) + u'/' + path);
}

void waitUntil(const std::function<bool()> &condition)
{
    // Only a guard against a hang; no test depends on it.
    const QDeadlineTimer patience(90s);
    QTimer heartbeat;
    heartbeat.start(5ms);
    while (!condition()) {
        if (patience.hasExpired())
            throw std::runtime_error("What the test waits for does not happen");
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void settle()
{
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

int exitCodeAs(uid_t user, const std::function<void()> &work)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgid(user) != 0 || ::setuid(user) != 0)
            ::_exit(2);
        try {
            work();
        } catch (const Error &error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.description()));
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void leaveNoFileAs(uid_t user, const QString &kind, const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    const int made = kind == u"named pipe" ? ::mkfifo(name.constData(), 0666)
                     : kind == u"device"   ? ::mknod(name.constData(), S_IFCHR | 0666, ::makedev(1, 3))
                                           : ::mkdir(name.constData(), 0777);
    if (made != 0 || ::lchown(name.constData(), user, user) != 0)
        throw Error::fromSystem(errno, u"leave", path);
}

void letEveryonePassTo(const QString &path)
{
    for (QDir folder = QFileInfo(QDir::cleanPath(path)).absoluteDir(); !folder.isRoot(); folder.cdUp()) {
        const QByteArray name = QFile::encodeName(folder.path());
        struct stat status = {};
        if (::stat(name.constData(), &status) == 0 && !(status.st_mode & S_IXOTH))
            ::chmod(name.constData(), (status.st_mode & 07777) | S_IXOTH);
    }
}

QByteArray crlfLines(const QByteArrayList &lines)
{
    return lines.isEmpty() ? QByteArray() : lines.join(crlf) + crlf;
}

} // namespace tarvello::test
