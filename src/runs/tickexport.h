#pragma once

#include "core/quote.h"
#include "metastock/charts.h"
#include "metastock/vestrum.h"

#include <span>

namespace tarvello {

/// What the poller and the forex receiver need to get a tick into a chart.
struct TickServices
{
    Services &services;
    const Vestrum &vestrum;
    Charts &charts;
};

/// Writes ticks into the intraday securities of a MetaStock folder, which is locked only during a call.
class TickExport : public QObject
{
    Q_OBJECT

public:
    /// `form` is the window's name in error boxes.
    TickExport(const TickServices &services, QString form);

    /// As stored; paths::resolve() makes a path of it.
    const QString &folder() const { return m_folder; }
    void setFolder(const QString &folder);
    bool folderExists() const;

    /// Adds the securities that are missing. False when a failure, of which the user was told, ended that.
    bool checkMetastockFolder(std::span<const NamedSymbol> symbols);

    /// False when the tick was not written.
    bool write(const QString &symbol, const metastock::Bar &tick);

signals:
    void tickFailed(const QString &message);

private:
    /// Throws Error, and leaves the folder unlocked in any case.
    void change(const std::function<void(metastock::MetaStockWriter &)> &work);

    Services &m_services;
    const Vestrum &m_vestrum;
    QString m_form;
    QString m_folder;
    std::shared_ptr<metastock::MetaStockWriter> m_writer;
};

/// A time of day as the number HHMMSS.
int timeNumber(QTime time);

/// The time that reads as the number HHMM without its separators; invalid when there is no such time.
QTime timeFromHoursAndMinutes(QString text);

} // namespace tarvello
