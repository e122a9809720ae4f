#pragma once

#include "core/exportformat.h"
#include "core/quote.h"
#include "core/services.h"
#include "platform/async.h"
#include "writers/runfiles.h"

namespace tarvello {

enum class RunKind {
    Manual,
    Scheduled, ///< nobody is watching, so nothing may wait for the user
    Historical,
    Package, ///< of Easy Configuration: one-file formats get no names, and the prices as they are
};

constexpr bool writesHistories(RunKind kind)
{
    return kind == RunKind::Historical || kind == RunKind::Package;
}

enum class ListEnd { Completed, Stopped };

/// The number of a writer's Error when its server is out of reach, which is told apart from other failures.
inline constexpr int serverUnreachable = 68;

/// What a writer gets from the run that opens it.
struct WriterContext
{
    Services &services;
    RunKind kind;
    ExportTarget target;
    RunFiles &files;
    std::stop_source stop; ///< a writer requests the stop when the user cancels one of its prompts

    /// Shows what the run is busy with.
    std::function<void(const QString &)> showDetail;

    /// Shows, beside that, how far the writing of a history has come.
    std::function<void(const QString &)> showRecord;

    /// Leaves a line for the user to read when the run has ended.
    std::function<void(const QString &)> addMessage;

    /// Asks for a download of current quotes once the historical run has ended.
    std::function<void()> requestCurrentQuotes;

    QString folder() const { return paths::resolve(target.folder); }
    bool mayAsk() const { return kind != RunKind::Scheduled && !stop.stop_requested(); }
};

/// Delivers the quotes of one list in one export format. A failure throws Error, and ExportRun, which drives
/// every writer, makes sure that it is logged and reported:
///
///     open()   { beginBatch() write(quote)... commit() | writeHistory(history) commit() }...   finish()
class QuoteWriter
{
public:
    virtual ~QuoteWriter() = default;

    /// If this fails, the writer gets no further call.
    virtual Task<> open();

    /// A failure loses the batch.
    virtual Task<> beginBatch();

    /// May only gather the quote. A failure loses this quote alone.
    virtual void write(const Quote &quote) = 0;
    virtual Task<> writeHistory(History history) = 0;

    /// Stores what was gathered since the last commit. A failure loses all of that, and only that.
    virtual void commit() {}

    /// A failure loses everything that the list wrote. The user may ask for another try.
    virtual Task<> finish(ListEnd end);

    /// Carries the stored data of a symbol over to its new code.
    virtual void renameSymbol(const NamedSymbol &symbol, const QString &newCode);

    /// The last day stored for a symbol; invalid when there is none or the format cannot tell.
    virtual QDate lastStoredDate(const NamedSymbol &symbol);
};

/// With the close in place of an open, high or low of 0.
Quote withoutZeroPrices(Quote quote);

/// Log what a writer is given, a value a line.
void logQuote(Log &log, const Quote &quote);
void logHistory(Log &log, const History &history);

} // namespace tarvello
