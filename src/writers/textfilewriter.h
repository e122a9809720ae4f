#pragma once

#include "writers/persymbolwriter.h"
#include "writers/textmerge.h"

namespace tarvello {

/// Stockguru PRN, ASCII and Advanced GET: a text file for each symbol, a line for each day.
class TextFileWriter : public PerSymbolWriter
{
public:
    TextFileWriter(const WriterContext &context, TextLayout layout);

    void write(const Quote &quote) override;
    Task<> writeHistory(History history) override;
    QDate lastStoredDate(const NamedSymbol &symbol) override;

private:
    struct Tail
    {
        std::optional<DatedLine> lastDay;
        bool endsLine = false;
    };

    Tail readTail(const files::File &file) const;

    /// Runs a step on an existing file; its failure becomes the message that users know.
    void onStoredFile(const SymbolFile &file, const std::function<void()> &step) const;

    TextMerge m_merge;
};

} // namespace tarvello
