// One day into existing MetaStock securities, beside the same into ASCII files; and ticks.

#include "harness.h"
#include "metastock/library/filelibrary.h"

#include <QDir>
#include <QTemporaryDir>

#include <unistd.h>

namespace tarvello::bench {

namespace {

using metastock::Periodicity;

Measurement measureDownload(ExportFormat format, int symbols)
{
    Workbench bench;
    const QString folder = bench.makeFolder("quotes");
    const QStringList codes = test::numberedCodes(symbols);
    test::addList(bench.services(), "Daily", {format, folder, ".ASC"}, codes);
    const auto download = [&bench] { bench.download("menudownloadnow", "Autodownload"); };
    download();

    // With its one day moved to 1997, every file and index is due for today's.
    const QByteArray oldLine = "19970923,1,1,1,1,1\r\n";
    const QByteArray oldBar =
        (QByteArray::fromHex("00000200").leftJustified(28, '\0') + QByteArray::fromHex("b00a6d94"))
            .leftJustified(56, '\0');
    metastock::FileLibrary library;
    const auto backdate = [&] {
        const bool isAscii = format == ExportFormat::Ascii;
        for (const QString &name : QDir(folder).entryList({isAscii ? QString("S*") : QString("F*")})) {
            QFile::resize(folder + name, 0);
            files::File::openForUpdate(folder + name).writeAt(0, isAscii ? oldLine : oldBar);
        }
        const auto writer = library.openFolder(folder);
        for (const metastock::Security &security : writer->securities())
            writer->changeRecord(security, {.date = 1997'09'23, .close = 1});
        ::sync();
    };
    return measure(download, backdate);
}

void metastockDownload(benchmark::State &state)
{
    for ([[maybe_unused]] auto once : state) {
        const Measurement few = measureDownload(ExportFormat::MetastockEod, 600);
        const Measurement full = measureDownload(ExportFormat::MetastockEod, 6'000);
        report(state, full, measureDownload(ExportFormat::Ascii, 6'000), 3);
        limit(state, "per_symbol_vs_600", full.seconds / (10 * few.seconds), 1.5);
    }
}

/// A thousand ticks, each saved by itself, in a folder of a thousand securities.
Measurement measureTicks(int storedTicks)
{
    const QTemporaryDir folder;
    const auto writer = metastock::FileLibrary().openFolder(folder.path());
    for (const QString &code : test::numberedCodes(1'000))
        writer->addSecurity(code, code, Periodicity::Intraday);
    int time = 0;
    const auto append = [&] {
        writer->appendTick(*writer->findSecurity("S1", Periodicity::Intraday),
                           {.date = 2026'06'15, .time = ++time, .close = 1});
    };
    while (time < storedTicks)
        append();
    writer->saveFolder();

    return measure([&] {
        for (int tick = 0; tick < 1'000; ++tick) {
            append();
            writer->saveFolder();
        }
    });
}

void metastockTicks(benchmark::State &state)
{
    for ([[maybe_unused]] auto once : state) {
        const Measurement longFile = measureTicks(60'000);
        state.SetIterationTime(longFile.seconds);
        limit(state, "vs_100_records", longFile.seconds / measureTicks(100).seconds, 1.5);
    }
}

TARVELLO_BENCHMARK(metastockDownload);
TARVELLO_BENCHMARK(metastockTicks);

} // namespace

} // namespace tarvello::bench
