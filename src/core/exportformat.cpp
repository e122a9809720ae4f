#include "core/exportformat.h"

namespace tarvello {

QString exportFormatName(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Amibroker:
        return "Amibroker";
    case ExportFormat::MetastockEod:
        return "Metastock End of Day";
    case ExportFormat::MetastockIntraday:
        return "Metastock Intraday";
    case ExportFormat::PrnPerSymbol:
        return "PRN (one file per symbol)";
    case ExportFormat::AdvancedGet:
        return "Advanced Get PRN (one file per symbol)";
    case ExportFormat::Ascii:
        return "ASCII (one file per symbol)";
    case ExportFormat::PrnAllSymbols:
        return "PRN (One file with all symbols)";
    case ExportFormat::Excel:
        return "Excel XLS";
    case ExportFormat::Vision2000:
        return "Vision 2000";
    case ExportFormat::Vikingen:
        return "Vikingen (TXT)";
    case ExportFormat::EasyCharts:
        return "Easy Charts/StockEasy/MAUS";
    case ExportFormat::Database:
        break;
    }
    return {};
}

bool isMetastock(ExportFormat format)
{
    return format == ExportFormat::MetastockEod || format == ExportFormat::MetastockIntraday;
}

bool anyExportSelected(const QList<ExportTarget> &targets, bool exportKbf)
{
    return exportKbf || std::ranges::any_of(targets, [](const ExportTarget &target) {
               return target.format != ExportFormat::MetastockIntraday
                      && !exportFormatName(target.format).isEmpty();
           });
}

} // namespace tarvello
