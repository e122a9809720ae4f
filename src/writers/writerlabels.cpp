#include "writers/writerlabels.h"

namespace tarvello {

WriterLabels WriterLabels::of(ExportFormat format)
{
    const auto oneFile = [](const QString &inLog, const QString &inStatus, const QString &afterSymbol = {}) {
        return WriterLabels{.inLog = inLog,
                            .inStatus = inStatus,
                            .countsEachQuote = false,
                            .announcesHistory = false,
                            .logsHistory = false,
                            .afterSymbol = afterSymbol};
    };
    switch (format) {
    case ExportFormat::MetastockEod:
    case ExportFormat::MetastockIntraday:
        return {.inLog = "Metastock", .inStatus = "Metastock"};
    case ExportFormat::PrnPerSymbol:
        return {.inLog = "Stockguru", .inStatus = "Stockguru"};
    case ExportFormat::AdvancedGet:
        return {.inLog = "GET", .inStatus = "PRN", .logsEndOfBatch = false};
    case ExportFormat::Ascii:
        return {.inLog = "ASCII", .inStatus = "ASCII"};
    case ExportFormat::Excel:
        return {.inLog = "Excel", .inStatus = "Excel", .countsEachQuote = false};
    case ExportFormat::Database:
        return {.inLog = "Database", .inStatus = "Database", .logsEndOfBatch = false};
    case ExportFormat::Vision2000:
        return oneFile("Vision2000", "Vision", " quotes");
    case ExportFormat::Vikingen:
        return oneFile("Vikingen", "Vikingen");
    case ExportFormat::Amibroker:
    case ExportFormat::PrnAllSymbols:
    case ExportFormat::EasyCharts:
        break;
    }
    return oneFile("PRN", ".prn");
}

WriterLabels WriterLabels::ofKbf()
{
    return {.inLog = "KBF", .inStatus = "KBF", .logsEndOfBatch = false};
}

} // namespace tarvello
