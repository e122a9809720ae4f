// The daily download: one day appended to existing ASCII files, pacing off.

#include "core/text.h"
#include "harness.h"
#include "quotes/quoteloader.h"

#include <QFile>

#include <fcntl.h>
#include <unistd.h>

namespace tarvello::bench {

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

private:
    QString pathOf(const QString &code) const { return m_folder + code + ".ASC"; }

    void cutBack() const
    {
        for (const QString &code : m_codes)
            QFile::resize(pathOf(code), m_stored.size());
    }

    void fetchAndAppendPlainly()
    {
        for (qsizetype first = 0; first < m_codes.size(); first += QuoteLoader::batchSize) {
            const QStringList batch = m_codes.mid(first, QuoteLoader::batchSize);
            const QByteArray answer = m_bench.fetchPlainly("/d/quotes.csv?s=" + batch.join(u'+').toLatin1());
            const auto lines = splitFields(answer, '\n');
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

TARVELLO_BENCHMARK(dailyDownload);

} // namespace

} // namespace tarvello::bench
