#pragma once

#include "core/exportformat.h"

namespace tarvello {

/// How the log and the status bar speak of a writer.
struct WriterLabels
{
    QString inLog;
    QString inStatus;
    bool countsEachQuote = true;  ///< else the status shows how far the pass has come
    bool logsEndOfBatch = true;   ///< else a batch ends with its opening line again
    bool announcesHistory = true; ///< in the status bar
    bool logsHistory = true;      ///< else the log tells only of the export at the end of the list
    QString afterSymbol = {};     ///< in the status of a history package

    static WriterLabels of(ExportFormat format);
    static WriterLabels ofKbf();
};

} // namespace tarvello
