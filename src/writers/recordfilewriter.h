#pragma once

#include "writers/linelayouts.h"
#include "writers/quotewriter.h"

namespace tarvello {

/// Vision 2000 and Vikingen: a run appends its records to one new numbered file in each folder.
class RecordFileWriter : public QuoteWriter
{
public:
    explicit RecordFileWriter(WriterContext context) : m_context(std::move(context)) {}

    Task<> open() override;
    void write(const Quote &quote) override;
    Task<> writeHistory(History history) override;
    void commit() override;

private:
    bool isVision() const { return m_context.target.format == ExportFormat::Vision2000; }
    QString namePrefix() const;

    /// The run's file, which is made when it is first asked for.
    QString file();
    void gather(const LineLabels &labels, const HistoryDay &day);

    WriterContext m_context;
    QByteArray m_gathered;
};

} // namespace tarvello
