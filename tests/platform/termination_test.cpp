#include "platform/termination.h"
#include "support/environment.h"

#include <gtest/gtest.h>

#include <csignal>

namespace tarvello::test {

namespace {

void (*handlerOf(int signal))(int)
{
    struct sigaction action = {};
    ::sigaction(signal, nullptr, &action);
    return action.sa_handler;
}

} // namespace

/// Each ending reaches the event loop, but one that the program was started to ignore, as under nohup, which
/// stays ignored after the watch too.
TEST(TerminationSignal, TellsOfEachEndingThatIsNotIgnored)
{
    const auto ignored = std::signal(SIGHUP, SIG_IGN);
    {
        const TerminationSignal termination;
        int received = 0;
        QObject::connect(&termination, &TerminationSignal::received, [&received] { ++received; });
        for (const int signal : {SIGTERM, SIGINT}) {
            const int before = received;
            ASSERT_EQ(::kill(::getpid(), signal), 0);
            waitUntil([&] { return received > before; });
        }
        EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
        ASSERT_EQ(::kill(::getpid(), SIGHUP), 0);
    }
    EXPECT_EQ(handlerOf(SIGHUP), SIG_IGN);
    EXPECT_EQ(handlerOf(SIGINT), SIG_DFL);
    std::signal(SIGHUP, ignored);
}

/// The last steps of the program, after its event loop: an ending then is ignored, and never acted on.
TEST(TerminationSignal, IgnoresEndingsFromTheLastStepsOn)
{
    {
        TerminationSignal termination;
        termination.ignoreFromNowOn();
        EXPECT_EQ(handlerOf(SIGTERM), SIG_IGN);
    }
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        EXPECT_EQ(handlerOf(signal), SIG_IGN);
        ASSERT_EQ(::kill(::getpid(), signal), 0);
        std::signal(signal, SIG_DFL);
    }
}

} // namespace tarvello::test
