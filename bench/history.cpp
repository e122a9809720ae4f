// The historical download: ten years of each symbol into new ASCII files, pacing off.

#include "harness.h"
#include "standin/historyendpoints.h"

#include <QDateEdit>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace tarvello::bench {

namespace {

class HistoryJob
{
public:
    explicit HistoryJob(int symbols) : m_codes(test::numberedCodes(symbols))
    {
        test::addList(m_bench.services(), "History", {ExportFormat::Ascii, m_folder, ".ASC"}, m_codes);
    }

    Measurement measureProgram(int rounds)
    {
        const auto setDates = [this](QWidget &window) {
            test::child<QDateEdit>(window, "startdatum").setDate(m_first);
            test::child<QDateEdit>(window, "einddatum").setDate(m_last);
        };
        const Measurement result = measure([&] { m_bench.download("menuhistory", "History", setDates); },
                                           [this] { removeFiles(); }, rounds);
        if (files::read(pathOf(m_codes.last())).count('\n') < 2600)
            throw std::runtime_error("The download wrote too little");
        return result;
    }

    Measurement measureFloor()
    {
        return measure([this] { fetchAndWritePlainly(); }, [this] { removeFiles(); });
    }

private:
    QString pathOf(const QString &code) const { return m_folder + code + ".ASC"; }

    /// Making up ten years of prices takes longer than the job itself, and would hide it in the floor. Every
    /// other answer has a split, so that part of its days are adjusted.
    void serveReadyAnswers(standin::StandInService &service) const
    {
        const QByteArrayList answers = {standin::publicHistoryTable("ACME", m_first, m_last),
                                        standin::publicHistoryTable("SPLT", m_first, m_last)};
        service.route("/table.csv", [answers](const standin::Request &request) {
            // The code on a last line of its own keeps two like answers from counting as stale.
            const QString code = request.value("s");
            return standin::Reply{.body = answers.at(code.mid(1).toInt() % 2) + code.toLatin1() + '\n'};
        });
    }

    void removeFiles() const
    {
        for (const QString &code : m_codes)
            files::remove(pathOf(code));
    }

    void fetchAndWritePlainly()
    {
        for (const QString &code : std::as_const(m_codes)) {
            const QByteArray answer = m_bench.fetchPlainly("/table.csv?s=" + code.toLatin1());
            const int file = ::open(QFile::encodeName(pathOf(code)).constData(), O_WRONLY | O_CREAT, 0644);
            std::ignore = ::write(file, answer.constData(), answer.size());
            ::fsync(file);
            ::close(file);
        }
    }

    const QDate m_first{2015, 1, 1};
    const QDate m_last{2024, 12, 31};
    Workbench m_bench{[this](standin::StandInService &service) { serveReadyAnswers(service); }};
    QString m_folder = m_bench.makeFolder("quotes");
    QStringList m_codes;
};

void historicalDownload(benchmark::State &state)
{
    for ([[maybe_unused]] auto once : state) {
        {
            HistoryJob job(300);
            const Measurement program = job.measureProgram(3);
            report(state, program, job.measureFloor(), 6);
        }
        limit(state, "peak_MiB_of_3000", HistoryJob(3'000).measureProgram(1).peakMiB, 150);
    }
}

TARVELLO_BENCHMARK(historicalDownload);

} // namespace

} // namespace tarvello::bench
