#include "platform/termination.h"

#include "platform/error.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace tarvello {

namespace {

// A handler may do next to nothing: it writes a byte, which the event loop reads.
volatile std::sig_atomic_t writeEnd = -1;

extern "C" void onTermination(int)
{
    const int savedError = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(writeEnd, &byte, 1);
    errno = savedError;
}

// Ctrl+C and a closed terminal end the program as a shutdown does; a login session's end sends SIGTERM and
// SIGHUP together.
constexpr std::array endings = {SIGTERM, SIGINT, SIGHUP};

} // namespace

void TerminationSignal::watchEndings()
{
    static_assert(std::tuple_size_v<decltype(m_before)> == endings.size());
    struct sigaction action = {};
    action.sa_handler = onTermination;
    sigemptyset(&action.sa_mask);
    for (const int signal : endings)
        sigaddset(&action.sa_mask, signal);
    action.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < endings.size(); ++i) {
        ::sigaction(endings[i], nullptr, &m_before[i]);
        // A program started under nohup, or in the background by a shell, goes on ignoring what it was
        // told to ignore.
        if (m_before[i].sa_handler != SIG_IGN)
            ::sigaction(endings[i], &action, nullptr);
    }
}

void TerminationSignal::unwatchEndings()
{
    for (std::size_t i = 0; i < endings.size(); ++i)
        ::sigaction(endings[i], &m_before[i], nullptr);
}

void TerminationSignal::ignoreFromNowOn()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    for (std::size_t i = 0; i < endings.size(); ++i) {
        // Straight from being caught to being ignored, with no moment of the default action between.
        ::sigaction(endings[i], &ignore, nullptr);
        m_before[i] = ignore;
    }
}

TerminationSignal::TerminationSignal(QObject *parent) : QObject(parent)
{
    if (writeEnd != -1)
        throw Error(Error::InvalidArgument, "The endings are watched already");
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends.data()) != 0)
        throw Error::fromSystem(errno, u"watch", "SIGTERM, SIGINT and SIGHUP");
    m_readEnd = ends[0];
    writeEnd = ends[1];
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::drain);
    watchEndings();
}

TerminationSignal::~TerminationSignal()
{
    unwatchEndings();
    ::close(writeEnd);
    writeEnd = -1;
    ::close(m_readEnd);
}

void TerminationSignal::drain()
{
    std::array<char, 64> bytes{};
    bool any = false;
    while (::read(m_readEnd, bytes.data(), bytes.size()) > 0)
        any = true;
    if (any)
        emit received();
}

} // namespace tarvello
