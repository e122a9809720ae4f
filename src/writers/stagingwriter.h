#pragma once

#include "writers/amibroker.h"
#include "writers/quotewriter.h"

namespace tarvello {

/// AmiBroker, the PRN file of all symbols, and EasyCharts. A list's lines gather in three staging files in
/// the program folder; at its end one of them is imported, or copied to a new numbered file.
class StagingWriter : public QuoteWriter
{
public:
    /// `amiBroker` is null where there is no way to reach it.
    StagingWriter(WriterContext context, AmiBroker *amiBroker);

    static bool serves(ExportFormat format);

    /// Starts the staging files afresh, as every list does whatever its format.
    static void resetFiles(const paths::ProgramFolder &folder, RunKind kind);

    void write(const Quote &quote) override;
    Task<> writeHistory(History history) override;
    void commit() override;
    Task<> finish(ListEnd end) override;

private:
    struct Lines
    {
        QByteArray ami1;
        QByteArray adv;
        QByteArray ami2;
    };

    Task<> exportToAmibroker();
    void copyToNumberedFile();
    void logInHistories(const char *line) const;

    WriterContext m_context;
    AmiBroker *m_amiBroker;
    Lines m_gathered;
};

} // namespace tarvello
