#include "wizard/choices.h"

#include "core/product.h"
#include "core/symbolstore.h"
#include "platform/paths.h"

namespace tarvello {

namespace {

constexpr WizardMarket markets[] = {
    {0, u"udj", 1, 91, false, u"Dow Jones Industrial", u"Dow Jones Industrial", u"Dow Jones"},
    {1, u"gin", 2, indicesMarketId, true, u"International Indices", u"International Indices",
     u"International Indices"},
    {2, u"usp", 3, 91, true, u"S&&P 500", u"S&P 500", u"S&P 500"},
    {3, u"ain", 4, indicesMarketId, false, u"Australian Indices", u"Australian Indices",
     u"Australian Indices"},
    {5, u"aas", 5, 93, true, u"Australian Stocks", u"Australian Market", u"Australian Stocks"},
    {6, u"nnz", 6, 80, true, u"New Zealand Stocks", u"New Zealand Market", u"New Zealand Stocks"},
    {8, u"sst", 7, 82, false, u"Swedish Stocks", u"Swedish Market", u"Swedish Stocks"},
    {9, u"dum", 8, 94, false, u"Dutch Stocks", u"Dutch Market", u"Dutch Stocks"},
    {10, u"nwm", 9, 81, true, u"Norgwegian Stocks", u"Norwegian Market", u"Norwegian Stocks"},
    {11, u"sim", 10, 109, true, u"Singapore Stocks", u"Singapore Market", u"Singapore Stocks"},
    {12, u"ft1", 11, 95, true, u"London FTSE 100 && 250", u"London FTSE 100 & 250", u"London FTSE 100 & 250",
     u"London FTSE 100 && 250"},
    {13, u"brm", 12, 58, true, u"Belgian Stocks", u"Belgian Market", u"Belgian Market"},
    {14, u"mim", 13, 76, true, u"Italian Stocks", u"Italian Market", u"Italian Market"},
};

constexpr WizardFormat formats[] = {
    {2, ExportPreset::Metastock, ExportFormat::MetastockEod, true, u"", u"Metastock", u"Metastock"},
    {0, ExportPreset::Amibroker, ExportFormat::Amibroker, false, u"", u"Amibroker", u"Amibroker"},
    {8, ExportPreset::Ascii, ExportFormat::Ascii, true, u".ASC", u"ASCII Format", u"ASCII"},
    {4, ExportPreset::StockguruPrn, ExportFormat::PrnPerSymbol, true, u".PRN", u"Stockguru (PRN)",
     u"Stockguru PRN"},
    {9, ExportPreset::AdvancedGet, ExportFormat::AdvancedGet, true, u".PRN", u"Advanced Get PRN",
     u"Advanced Get"},
    {5, ExportPreset::Vision2000, ExportFormat::Vision2000, false, u"", u"Vision 2000", u"Vision 2000"},
    {7, ExportPreset::Vikingen, ExportFormat::Vikingen, false, u"", u"Vikingen", u"Vikingen"},
    {6, ExportPreset::PrnAllSymbols, ExportFormat::PrnAllSymbols, false, u".PRN",
     u"PRN (One file for allsymbols)", u"PRN"},
    {10, ExportPreset::EasyCharts, ExportFormat::EasyCharts, false, u"", u"EzyCharts/StockEasy/Maus",
     u"EasyCharts"},
};

constexpr MetastockVersion versions[] = {
    {0, 255, u"No, I use other charting software", u"other Charting Software"},
    {1, 255, u"Yes, I use Metastock version 5.x or 6.x", u"Metastock 5.x or 6.0"},
    {2, 2000, u"Yes, I use Metastock version 7.x", u"Metastock 7.x or higher"},
    {3, 6000, u"Yes, I use Metastock version 8.x or higher", u"Metastock 8.x or higher"},
};

} // namespace

std::span<const WizardMarket> wizardMarkets()
{
    return markets;
}

std::span<const WizardFormat> wizardFormats()
{
    return formats;
}

std::span<const MetastockVersion> metastockVersions()
{
    return versions;
}

const WizardFormat &wizardFormat(ExportFormat format)
{
    const auto *found = std::ranges::find(formats, format, &WizardFormat::format);
    Q_ASSERT(found != std::end(formats));
    return *found;
}

const MetastockVersion &defaultMetastockVersion()
{
    return versions[1];
}

QString defaultBaseFolder()
{
    return paths::withSeparator(defaultExportFolder()) + QString(programName).remove(" Pro") + "Data";
}

} // namespace tarvello
