#include "writers/writercatalog.h"

#include "writers/excelwriter.h"
#include "writers/recordfilewriter.h"
#include "writers/stagingwriter.h"
#include "writers/textfilewriter.h"

namespace tarvello {

namespace {

template<typename Writer, typename... Arguments>
WriterCatalog::Maker makerOf(Arguments... arguments)
{
    return [=](const WriterContext &context) { return std::make_unique<Writer>(context, arguments...); };
}

} // namespace

WriterCatalog::WriterCatalog(AmiBroker *amiBroker)
    : m_makers{
          {ExportFormat::Amibroker, makerOf<StagingWriter>(amiBroker)},
          {ExportFormat::PrnPerSymbol, makerOf<TextFileWriter>(TextLayout::StockguruPrn)},
          {ExportFormat::AdvancedGet, makerOf<TextFileWriter>(TextLayout::AdvancedGet)},
          {ExportFormat::Ascii, makerOf<TextFileWriter>(TextLayout::Ascii)},
          {ExportFormat::PrnAllSymbols, makerOf<StagingWriter>(amiBroker)},
          {ExportFormat::Excel, makerOf<ExcelWriter>()},
          {ExportFormat::Vision2000, makerOf<RecordFileWriter>()},
          {ExportFormat::Vikingen, makerOf<RecordFileWriter>()},
          {ExportFormat::EasyCharts, makerOf<StagingWriter>(amiBroker)},
      }
{}

std::unique_ptr<QuoteWriter> WriterCatalog::make(const WriterContext &context) const
{
    const auto maker = m_makers.find(context.target.format);
    if (maker == m_makers.end()) {
        throw Error(
            Error::InvalidArgument,
            QString("Export format %1 cannot take daily quotes").arg(qToUnderlying(context.target.format)));
    }
    return maker->second(context);
}

} // namespace tarvello
