#pragma once

#include "core/quote.h"
#include "platform/clock.h"

#include <QHash>

namespace tarvello::standin {

struct Listing
{
    QString code;
    QString name;
    QString market;
    QString type;
};

/// "open,high,low,close,volume", as every endpoint writes them.
QByteArray valuesOf(const Quote &quote);

/// A world in which every code is a security, until a test says otherwise. A day's prices follow from the
/// code and the date alone, so they are the same in every run and at every endpoint.
class MadeUpMarket
{
public:
    explicit MadeUpMarket(const Clock &clock) : m_clock(clock) {}

    static Listing listingOf(const QString &code);
    static Quote quoteOf(const QString &code, QDate day);

    /// Where a symbol's history starts: a Monday in 1996 or 1997.
    static QDate firstDayOf(const QString &code);

    /// The quote before its adjustment for splits. Codes that begin with "SPLT" split in two on 2 January
    /// 2020.
    static Quote asTraded(Quote quote);

    /// Today, or the Friday before a weekend.
    QDate lastTradingDay() const;

    /// The last trading day's quote. Codes that hold "LIVE" trade every second of every day instead, so that
    /// there is always something to poll.
    Quote currentQuoteOf(const QString &code) const;

    bool isListed(const QString &code) const { return !m_successors.contains(code.toUpper()); }

    /// The code that replaced one which is no longer listed; empty when none did.
    QString successorOf(const QString &code) const { return m_successors.value(code.toUpper()); }

    void delist(const QString &code, const QString &successor = {})
    {
        m_successors.insert(code.toUpper(), successor);
    }

private:
    const Clock &m_clock;
    QHash<QString, QString> m_successors;
};

} // namespace tarvello::standin
