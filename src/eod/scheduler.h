#pragma once

#include "eod/downloadtimes.h"
#include "writers/writercatalog.h"

#include <QObject>

namespace tarvello {

/// Downloads the scheduled lists at their times, one after another. Nobody may be there, so it never waits
/// for an answer: its two boxes, the offer of a new version and an unexpected error, come up beside it.
class Scheduler : public QObject
{
    Q_OBJECT

public:
    /// Gives the lists' ids in the order in which the next check is to take them.
    using Order = std::function<QList<int>()>;

    Scheduler(Services &services, const WriterCatalog &writers, std::stop_token stop);

    /// Ends at the stop. Call it once.
    Task<> run(QList<SymbolList> lists, FirstDay firstDay, Order order);

signals:
    void nextDownloadChanged(int listId, const QDateTime &time);
    void statusChanged(int listId, const QString &text);
    void runStarted();
    void phaseChanged(const QString &text);
    void detailChanged(const QString &text);
    void progressChanged(int done, int total);

    /// What went wrong in the latest run of each list, a line for each message.
    void messagesChanged(const QString &text);

private:
    struct Entry
    {
        SymbolList list;
        QDateTime due;
        QStringList messages;
    };

    Task<> checkSchedule(QList<int> listIds);
    Task<> checkList(Entry *entry);
    Task<QStringList> download(int listId);
    void setDue(Entry &entry, const QDateTime &due);
    void showError(const Error &error);
    QString messages() const;
    bool isStopped() const { return m_stop.stop_requested(); }

    Services &m_services;
    const WriterCatalog &m_writers;
    std::stop_token m_stop;
    std::map<int, Entry> m_entries; ///< by list id
    std::optional<Task<>> m_versionCheck;
    bool m_errorShown = false;
};

} // namespace tarvello
