// The daily download: one day appended to existing ASCII files, with pacing off and on.

#include "core/text.h"
#include "harness.h"
#include "quotes/quoteloader.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace tarvello::bench {

using namespace std::chrono_literals;

namespace {

class DailyJob
{
public:
    DailyJob(int symbols, int years) : m_codes(test::numberedCodes(symbols))
    {
        test::addList(m_bench.services(), "Daily", {ExportFormat::Ascii, m_folder, ".ASC"}, m_codes);
        const QDate end = QDate::currentDate().addDays(-7);
        for (QDate day = end.addYears(-years); day < end; day = day.addDays(1)) {
            if (day.dayOfWeek() <= Qt::Friday)
                m_stored += QByteArray::number(dateNumber(day)) + ",101.25,102.5,100.75,101.5,1234500\r\n";
        }
        for (const QString &code : std::as_const(m_codes))
            files::append(pathOf(code), m_stored);
        ::sync();
    }

    Measurement measureProgram()
    {
        const Measurement result =
            measure([this] { m_bench.download("menudownloadnow", "Autodownload"); }, [this] { cutBack(); });
        if (files::read(pathOf(m_codes.last())).size() == m_stored.size())
            throw std::runtime_error("The download wrote nothing");
        return result;
    }

    Measurement measureFloor()
    {
        return measure([this] { fetchAndAppendPlainly(); }, [this] { cutBack(); });
    }

    struct PacedRun
    {
        Measurement run;
        double pausesSeconds = 0;
        double answersSeconds = 0;

        double overhead() const { return run.seconds / (pausesSeconds + answersSeconds); }
    };

    /// With pacing on at its shortest interval: the run that spent the least time besides its pauses and the
    /// service's answers to its requests.
    PacedRun measurePaced()
    {
        Settings &settings = m_bench.services().settings;
        settings.useDelay = true;
        settings.requestInterval = 125ms;
        const double answers = measure([this] { fetchPlainly(); }).seconds;

        std::optional<PacedRun> best;
        for (int round = 0; round < 3; ++round) {
            cutBack();
            m_bench.clock().startCount();
            const Measurement run =
                measure([this] { m_bench.download("menudownloadnow", "Autodownload"); }, {}, 1);
            const PacedRun paced{run, std::chrono::duration<double>(m_bench.clock().paused()).count(),
                                 answers};
            if (paced.pausesSeconds == 0)
                throw std::runtime_error("The download did not pause");
            if (!best || paced.overhead() < best->overhead())
                best = paced;
        }
        return *best;
    }

private:
    QString pathOf(const QString &code) const { return m_folder + code + ".ASC"; }

    void cutBack() const
    {
        for (const QString &code : m_codes)
            QFile::resize(pathOf(code), m_stored.size());
    }

    QStringList batch(qsizetype first) const { return m_codes.mid(first, QuoteLoader::batchSize); }

    QByteArray fetchBatchPlainly(const QStringList &batch)
    {
        return m_bench.fetchPlainly("/d/quotes.csv?s=" + batch.join(u'+').toLatin1());
    }

    void fetchPlainly()
    {
        for (qsizetype first = 0; first < m_codes.size(); first += QuoteLoader::batchSize)
            fetchBatchPlainly(batch(first));
    }

    void fetchAndAppendPlainly()
    {
        for (qsizetype first = 0; first < m_codes.size(); first += QuoteLoader::batchSize) {
            const QStringList batch = this->batch(first);
            const auto lines = splitFields(fetchBatchPlainly(batch), '\n');
            for (qsizetype index = 0; index < batch.size(); ++index) {
                const int file =
                    ::open(QFile::encodeName(pathOf(batch[index])).constData(), O_WRONLY | O_APPEND);
                std::ignore = ::write(file, lines[index].data(), lines[index].size());
                ::close(file);
            }
        }
    }

    Workbench m_bench;
    QString m_folder = m_bench.makeFolder("quotes");
    QStringList m_codes;
    QByteArray m_stored;
};

void dailyDownload(benchmark::State &state)
{
    for ([[maybe_unused]] auto once : state) {
        const Measurement fewSymbols = DailyJob(1'000, 10).measureProgram();
        const Measurement shortFiles = DailyJob(10'000, 1).measureProgram();
        DailyJob job(10'000, 10);
        const Measurement full = job.measureProgram();
        report(state, full, job.measureFloor(), 4);
        limit(state, "per_symbol_vs_1000", full.seconds / (10 * fewSymbols.seconds), 1.5);
        limit(state, "vs_one_year_files", full.seconds / shortFiles.seconds, 1.5);
    }
}

/// A paced run waits out its pauses and the service's answers, and should spend little time besides.
void pacedDailyDownload(benchmark::State &state)
{
    for ([[maybe_unused]] auto once : state) {
        const auto paced = DailyJob(2'400, 1).measurePaced();
        report(state, paced.run);
        state.counters["pauses_ms"] = paced.pausesSeconds * 1000;
        state.counters["answers_ms"] = paced.answersSeconds * 1000;
        limit(state, "vs_pauses_and_answers", paced.overhead(), 1.05);
    }
}

TARVELLO_BENCHMARK(dailyDownload);
TARVELLO_BENCHMARK(pacedDailyDownload);

} // namespace

} // namespace tarvello::bench
