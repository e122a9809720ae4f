#include "harness.h"

#include "core/text.h"

#include <QApplication>
#include <QTimer>

#include <arpa/inet.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>
#include <future>
#include <iostream>

namespace tarvello::bench {

namespace {

bool missedALimit = false;

void resetPeakMemory()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

double peakMiB()
{
    std::ifstream status("/proc/self/status");
    double kib = 0;
    for (std::string word; status >> word;) {
        if (word == "VmHWM:")
            status >> kib;
    }
    return kib / 1024;
}

Measurement measureOnce(const std::function<void()> &job)
{
    Measurement result;
    QElapsedTimer total;
    QElapsedTimer sinceBeat;
    const auto beat = [&] {
        result.longestStallMs = std::max(result.longestStallMs, double(sinceBeat.nsecsElapsed()) / 1e6);
        sinceBeat.start();
    };
    QTimer heartbeat;
    heartbeat.setTimerType(Qt::PreciseTimer);
    heartbeat.callOnTimeout(beat);
    heartbeat.start(2);

    resetPeakMemory();
    total.start();
    sinceBeat.start();
    job();
    beat();
    result.seconds = double(total.nsecsElapsed()) / 1e9;
    result.peakMiB = peakMiB();
    return result;
}

} // namespace

Measurement measure(const std::function<void()> &job, const std::function<void()> &prepare, int rounds)
{
    std::vector<Measurement> all;
    for (int round = 0; round < rounds; ++round) {
        if (prepare)
            prepare();
        all.push_back(measureOnce(job));
    }
    Measurement best = std::ranges::min(all, {}, &Measurement::seconds);
    best.peakMiB = std::ranges::max(all, {}, &Measurement::peakMiB).peakMiB;
    return best;
}

void limit(benchmark::State &state, const std::string &name, double value, double limit)
{
    state.counters[name] = value;
    if (value > limit) {
        std::cout << "MISSED: " << name << " is " << value << ", above " << limit << '\n';
        missedALimit = true;
    }
}

void report(benchmark::State &state, const Measurement &job)
{
    state.SetIterationTime(job.seconds);
    state.counters["peak_MiB"] = job.peakMiB;
    limit(state, "stall_ms", job.longestStallMs, 100);
}

void report(benchmark::State &state, const Measurement &job, const Measurement &floor, double ratioLimit)
{
    report(state, job);
    state.counters["floor_ms"] = floor.seconds * 1000;
    limit(state, "ratio", job.seconds / floor.seconds, ratioLimit);
    limit(state, "peak_MiB", job.peakMiB, 150);
}

void PauseCountingClock::callAfter(Duration delay, QObject *context, std::function<void()> action)
{
    SystemClock::callAfter(delay, context, [this, delay, count = m_count, action = std::move(action)] {
        if (count == m_count)
            m_paused += delay;
        action();
    });
}

Workbench::Workbench(const std::function<void(standin::StandInService &)> &prepareService)
{
    std::promise<quint16> listening;
    m_serviceThread.reset(QThread::create([&] {
        standin::StandInService service(m_clock);
        if (prepareService)
            prepareService(service);
        service.start();
        listening.set_value(service.port());
        QEventLoop().exec();
    }));
    m_serviceThread->start();
    const quint16 port = listening.get_future().get();

    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address{
        .sin_family = AF_INET, .sin_port = htons(port), .sin_addr = {htonl(INADDR_LOOPBACK)}};
    if (::connect(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) != 0)
        throw std::runtime_error("The stand-in service cannot be reached");

    m_installation.install(port);
    m_program = Program::start(m_installation.folder(), m_clock, m_prompts);
    test::click(test::waitForWindow("frmSplash"), "Command1");
    test::waitForWindow("Hoofdform");
}

Workbench::~Workbench()
{
    m_program.reset();
    ::close(m_socket);
    m_serviceThread->quit();
    m_serviceThread->wait();
}

void Workbench::download(const QString &actionName, const QString &windowName,
                         const std::function<void(QWidget &)> &fillIn)
{
    test::choose(mainWindow(), actionName);
    QWidget &window = test::waitForWindow(windowName);
    if (fillIn)
        fillIn(window);
    const QWidget &start = test::child(window, "Command1");
    test::click(window, "Command1");
    test::waitUntil([&start] { return start.isEnabled(); });
    window.close();
}

QByteArray Workbench::fetchPlainly(const QByteArray &path)
{
    const QByteArray request = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
    std::ignore = ::write(m_socket, request.constData(), request.size());

    constexpr QByteArrayView lengthLabel = "Content-Length: ";
    constexpr QByteArrayView headEnd = "\r\n\r\n";
    QByteArray answer;
    for (;;) {
        char block[65536];
        const ssize_t count = ::read(m_socket, block, sizeof block);
        if (count <= 0)
            throw std::runtime_error("The stand-in service hung up");
        answer.append(block, count);
        const qsizetype head = answer.indexOf(headEnd);
        if (head < 0)
            continue;
        const qsizetype length =
            leadingInteger(answer.mid(answer.indexOf(lengthLabel) + lengthLabel.size(), 12));
        if (answer.size() >= head + headEnd.size() + length)
            return answer.last(length);
    }
}

} // namespace tarvello::bench

int main(int argc, char *argv[])
{
    benchmark::Initialize(&argc, argv);
    const tarvello::test::Environment environment;
    tarvello::test::useLargeScreen();
    const QApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return tarvello::bench::missedALimit ? EXIT_FAILURE : EXIT_SUCCESS;
}
