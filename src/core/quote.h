#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace tarvello {

/// A symbol as a download needs it.
struct NamedSymbol
{
    QString code;
    QString name;

    bool operator==(const NamedSymbol &) const = default;
};

/// The latest trading day of one symbol.
struct Quote
{
    QString symbol;
    QString name;
    QDate date;
    QString time; ///< of the last trade, as the service wrote it
    double open = 0;
    double high = 0;
    double low = 0;
    double close = 0;
    double volume = 0;
};

/// One day of a history. The numbers stay texts, because the files get them as the service spelled them.
struct HistoryDay
{
    QDate date;
    QByteArray open;
    QByteArray high;
    QByteArray low;
    QByteArray close;
    QByteArray volume;

    static HistoryDay of(const Quote &quote);
};

/// Days of one symbol. Every date is valid.
struct History
{
    QString symbol;
    QString name;
    QList<HistoryDay> days;
    bool fillsGaps = false; ///< it is the retry of ranges that failed, which may lie between stored days
};

} // namespace tarvello
