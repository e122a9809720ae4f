#pragma once

#include "core/services.h"
#include "quotes/historydecoder.h"
#include "quotes/requestpacer.h"

#include <QObject>

namespace tarvello {

enum class RangeResult { Succeeded, Failed, TimedOut };

struct RangeOutcome
{
    DateRange range;
    RangeResult result = RangeResult::Failed;

    bool operator==(const RangeOutcome &) const = default;
};

struct FetchedHistory
{
    QList<HistoryDay> days;
    QList<RangeOutcome> outcomes;
    QDate lastDay; ///< the latest that the service sent, kept or not; invalid when it sent none
};

/// Fetches daily histories, with a request for each range of dates. Use one for a whole run: it keeps the
/// pace, and notices when the service answers with the symbol before.
class HistoryFetcher : public QObject
{
    Q_OBJECT

public:
    explicit HistoryFetcher(Services &services);

    /// The server that has a symbol's history.
    static Host hostOf(const QString &symbol);

    /// After a stop, the result ends before the range that was interrupted.
    Task<FetchedHistory> fetch(QString symbol, QList<DateRange> ranges, std::stop_token stop);

signals:
    void rangeStarted(QDate first, QDate last);
    void phaseChanged(const QString &text);
    void detailChanged(const QString &text);

private:
    struct Answer
    {
        QByteArray text; ///< empty when it is of no use
        bool timedOut = false;
        bool isDelimited = false; ///< see HttpAnswer
    };

    Address addressOf(const QString &symbol, DateRange range) const;
    HistoryRules rulesFor(const QString &symbol, DateRange asked) const;
    Task<Answer> fetchUrl(Address address, HistoryRules rules, std::stop_token stop);
    bool isStale(const QByteArray &text, const Address &address, const QString &symbol) const;
    void takeAnswer(const Answer &answer, const HistoryRules &rules, DateRange range,
                    FetchedHistory &history);

    Services &m_services;
    RequestPacer m_pacer;
    Address m_lastAddress{Host::History, {}};
    QByteArray m_lastAnswer;
};

} // namespace tarvello
