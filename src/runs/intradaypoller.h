#pragma once

#include "quotes/quoteloader.h"
#include "runs/followedsymbol.h"
#include "runs/tickexport.h"

namespace tarvello {

/// Asks for the latest quotes of an intraday list again and again, and writes each new trade as a tick.
class IntradayPoller : public QObject
{
    Q_OBJECT

public:
    explicit IntradayPoller(const TickServices &services);

    /// Forgets the symbols that it followed. Not during a run.
    void follow(const SymbolList &list);

    const QList<FollowedSymbol> &symbols() const { return m_symbols; }
    bool folderExists() const { return m_export.folderExists(); }

    /// Starts the countdown afresh.
    void setInterval(std::chrono::seconds interval);

    /// A country such as "uk", or empty for the main server.
    void setServer(const QString &serverCode) { m_serverCode = serverCode; }

    bool isExporting() const { return m_exporting; }
    void setExporting(bool exporting) { m_exporting = exporting; }

    /// Prepares the folder, and polls until it is stopped.
    Task<> run(std::stop_token stop);

signals:
    /// The seconds until the next poll, or the phase of this one.
    void statusChanged(const QString &text);
    void symbolChanged(int index);
    void problemMet(const QString &message);

private:
    Task<> checkMetastockFolder(std::stop_token stop);
    Task<> countDown(std::stop_token stop);
    Task<> poll(std::stop_token stop);
    Task<> pollBatch(QList<int> indexes, QuoteSource source, std::stop_token stop);
    void take(int index, const Quote &quote);
    void showCountdown() { emit statusChanged(QString::number(m_timeLeft.count())); }

    Services &m_services;
    Charts &m_charts;
    QuoteLoader m_loader;
    TickExport m_export;
    QList<FollowedSymbol> m_symbols;
    QString m_serverCode;
    std::chrono::seconds m_interval{0};
    std::chrono::seconds m_timeLeft{0};
    bool m_exporting = false;
    RunGate m_answerGate; ///< answers that arrive together share one time slice
    TimeSlice m_slice;
};

} // namespace tarvello
