#pragma once

#include "core/services.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tarvello {

class MainWindow;

/// Opens the compact, backup and restore windows, and gives their work the database to itself.
class Maintenance : public QObject
{
    Q_OBJECT

public:
    Maintenance(Services &services, MainWindow &mainWindow);

    /// Closes every window but `window`, waits until they have gone, and runs `work` as `procedure`.
    /// False when a window refused, a stop came first, or the work failed or was not done.
    Task<bool> perform(QWidget *window, QString procedure, std::function<bool()> work, std::stop_token stop);

signals:
    void startPageDue();

private:
    void showCompactWindow();
    Task<bool> closeOtherWindows(QWidget *spared, std::stop_token stop);

    Services &m_services;
    MainWindow &m_mainWindow;
    QPointer<QWidget> m_compactWindow;
};

} // namespace tarvello
