#include "symbols/formatrules.h"

namespace tarvello {

namespace {

QString metastockInfo(const QString &kind)
{
    return "Data will be written in Metastock " + kind
           + "\r\nStart Metastock in off-line mode\r\n"
             "Choose 'Smart Charts' as file type while opening a file in Metastock\r\n";
}

QString layoutInfo(const QString &layout)
{
    return "Appropriate format definition file ends on .PRN and looks like this:\r\n" + layout + "\r\n";
}

QString perSymbolInfo(const QString &layout)
{
    return "New quotes will be automatically inserted or appended at the correct position.\r\n"
           + layoutInfo(layout) + "The Symbol-name is used as filename.";
}

} // namespace

FormatRules formatRules(std::optional<ExportFormat> format)
{
    using enum FormatRules::OpenInterest;
    const QString oneFile = "One file for each download will be created.\r\n";
    const QString endsOn = oneFile + "\r\nAppropriate format definition file ends on ";
    const QString prnLayout = "<ticker>,<dtyyyymmdd>,<open>,<high>,<low>,<close>,<vol>";

    switch (format.value_or(ExportFormat::Database)) {
    case ExportFormat::Amibroker:
        return {{}, Blank, false, "Important!\r\n\r\nStart Amibroker before downloading quotes"};
    case ExportFormat::MetastockEod:
        return {{}, Never, true, metastockInfo("format")};
    case ExportFormat::MetastockIntraday:
        return {{}, Never, true, metastockInfo("intraday tick-format")};
    case ExportFormat::PrnPerSymbol:
        return {".PRN", Never, true, perSymbolInfo(prnLayout)};
    case ExportFormat::AdvancedGet:
        return {".PRN", Never, true, perSymbolInfo("<mm/dd/yy>,<open>,<high>,<low>,<close>,<vol>.")};
    case ExportFormat::Ascii:
        return {".ASC", Never, true, perSymbolInfo("<yyyymmdd>,<open>,<high>,<low>,<close>,<vol>.")};
    case ExportFormat::PrnAllSymbols:
        return {".PRN", Choice, true, oneFile + layoutInfo(prnLayout)};
    case ExportFormat::Excel:
        return {.openInterest = Never,
                .hasFolder = true,
                .info = "One XLS for each download will be created.\r\nImportant:\r\n"
                        "Excel cannot have more than 64000 rows\r\n"};
    case ExportFormat::Vision2000:
        return {{}, Blank, true, endsOn + ".VSN\r\n"};
    case ExportFormat::Vikingen:
        return {{}, Blank, true, endsOn + ".TXT\r\n"};
    case ExportFormat::EasyCharts:
        return {".PRN", Never, true,
                oneFile + layoutInfo("<ticker>,<yymmdd>,<open>,<high>,<low>,<close>,<vol>.")};
    case ExportFormat::Database:
        break;
    }
    return {};
}

} // namespace tarvello
