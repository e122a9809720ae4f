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

void setHandler(void (*handler)(int))
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
}

} // namespace

TerminationSignal::TerminationSignal(QObject *parent) : QObject(parent)
{
    if (writeEnd != -1)
        throw Error(Error::InvalidArgument, "SIGTERM is watched already");
    std::array<int, 2> ends{};
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, ends.data()) != 0)
        throw Error::fromSystem(errno, u"watch", "SIGTERM");
    m_readEnd = ends[0];
    writeEnd = ends[1];
    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignal::drain);
    setHandler(onTermination);
}

TerminationSignal::~TerminationSignal()
{
    setHandler(SIG_DFL);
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
