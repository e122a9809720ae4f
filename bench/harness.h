#pragma once

#include "shell/windows/program.h"
#include "standin/standinservice.h"
#include "support/installation.h"
#include "support/scriptedprompts.h"
#include "support/widgets.h"

#include <QThread>

#include <benchmark/benchmark.h>

/// Benchmarks drive the real program, and print each job beside its floor. The harness has their main().
namespace tarvello::bench {

struct Measurement
{
    double seconds = 0;
    double longestStallMs = 0; ///< of the event loop
    double peakMiB = 0;
};

/// The quickest of `rounds` runs of `job`, with the worst memory. `prepare` runs, unmeasured, before each.
Measurement measure(const std::function<void()> &job, const std::function<void()> &prepare = {},
                    int rounds = 3);

/// Prints a figure, and fails the benchmark when it is above `limit`.
void limit(benchmark::State &state, const std::string &name, double value, double limit);

/// Prints the job's time, and holds its stall to 100 ms.
void report(benchmark::State &state, const Measurement &job);

/// Also the floor and the ratio, and holds the memory to 150 MiB.
void report(benchmark::State &state, const Measurement &job, const Measurement &floor, double ratioLimit);

/// The real clock, which adds up the delays of the calls that it has made: the pauses that were waited out.
/// A timeout that never ran out does not count, nor does a call asked for before the count started.
class PauseCountingClock : public SystemClock
{
public:
    void callAfter(Duration delay, QObject *context, std::function<void()> action) override;

    Duration paused() const { return m_paused; }

    void startCount()
    {
        ++m_count;
        m_paused = {};
    }

private:
    int m_count = 0;
    Duration m_paused{0};
};

/// The program in a temporary folder, on the real clock, with the stand-in service on a thread of its own.
class Workbench
{
public:
    /// `prepareService` runs on the service's thread, before it starts.
    explicit Workbench(const std::function<void(standin::StandInService &)> &prepareService = {});
    ~Workbench();

    Services &services() { return m_program->services(); }
    PauseCountingClock &clock() { return m_clock; }
    MainWindow &mainWindow() { return m_program->mainWindow(); }
    QString makeFolder(const QString &name) const { return m_installation.makeFolder(name); }
    test::ScriptedPrompts &prompts() { return m_prompts; }

    /// Opens a download window, presses Start, and closes it when the run has ended.
    void download(const QString &actionName, const QString &windowName,
                  const std::function<void(QWidget &)> &fillIn = {});

    /// Fetches from the stand-in with plain system calls over one kept-alive connection: the network's floor.
    QByteArray fetchPlainly(const QByteArray &path);

private:
    PauseCountingClock m_clock;
    test::ScriptedPrompts m_prompts;
    test::Installation m_installation;
    std::unique_ptr<QThread> m_serviceThread;
    int m_socket = -1;
    std::unique_ptr<Program> m_program;
};

} // namespace tarvello::bench

/// Registers a benchmark that measures by itself, once.
#define TARVELLO_BENCHMARK(function)                                                                         \
    BENCHMARK(function)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond)
