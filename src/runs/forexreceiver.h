#pragma once

#include "runs/forexsetup.h"
#include "runs/terminal.h"
#include "runs/tickexport.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <deque>

namespace tarvello {

/// Takes the prices of currency pairs from a terminal, and writes each new bid or ask as a tick.
class ForexReceiver : public QObject
{
    Q_OBJECT

public:
    ForexReceiver(const TickServices &services, Terminal &terminal);

    const ForexSettings &settings() const { return m_settings; }
    void setPriceRule(PriceRule rule) { m_settings.rule = rule; }
    void setExportOnConnect(bool onConnect) { m_settings.exportOnConnect = onConnect; }

    /// Also adds the securities that the folder lacks.
    void changeFolder(const QString &folder);

    const QList<ReceivedPair> &pairs() const { return m_pairs; }

    /// Drops the links and the prices.
    void setPairs(const QList<ForexPair> &pairs);

    /// Stores it too. Returns the pair's index, or -1 when it has gone. Throws Error.
    int setFactor(const QString &symbol, PriceFactor factor);

    bool isConnected() const { return m_connected; }
    bool isExporting() const { return m_exporting; }

    /// Links every topic of every pair. Tells the user of a failure; the links made until then stay live.
    Task<> connectToTerminal(std::stop_token stop);

    /// Writes what has arrived, and then stops the export too.
    void disconnectFromTerminal();

    void startExport();
    void stopExport();

signals:
    void stateChanged();
    void statusChanged(const QString &text);
    void valueChanged(int index, Topic topic, const QString &text, bool rose);
    void problemMet(const QString &message);

private:
    struct Update
    {
        int index;
        Topic topic;
        QString text;
    };

    Task<> linkAll(std::stop_token stop);
    void checkMetastockFolder();
    void enqueue(const QString &topic, const QString &item, const QString &text);
    void handleUpdates(QDeadlineTimer deadline);
    void handle(const Update &update);
    void exportTick(const ReceivedPair &received);
    void setState(bool &flag, bool value);

    Services &m_services;
    Charts &m_charts;
    Terminal &m_terminal;
    TickExport m_export;
    ForexSettings m_settings;
    QList<ReceivedPair> m_pairs;
    QHash<QString, int> m_indexes; ///< by symbol
    bool m_connecting = false;
    bool m_connected = false;
    bool m_exporting = false;

    /// They wait while connecting, so that an export that starts with it misses none, and during a burst.
    std::deque<Update> m_updates;
    QTimer m_nextSlice;
};

} // namespace tarvello
