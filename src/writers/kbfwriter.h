#pragma once

#include "writers/persymbolwriter.h"

namespace tarvello {

/// The 14 bytes of one day. Values that do not fit saturate.
QByteArray kbfRecord(QDate date, double high, double low, double close, double volume);

/// The date of a stored record as YYYYMMDD.
int kbfRecordDate(QByteArrayView record);

/// The content of a file with `records` put in by date, each replacing a stored record of its day.
QByteArray mergeKbfRecords(QByteArray content, const QByteArrayList &records);

/// Hermes KBF: a binary file for each symbol, a record for each day.
class KbfWriter : public PerSymbolWriter
{
public:
    explicit KbfWriter(const WriterContext &context);

    /// Where the settings send the KBF files of every list.
    static ExportTarget targetOf(const Settings &settings);

    void write(const Quote &quote) override;
    Task<> writeHistory(History history) override;
};

} // namespace tarvello
