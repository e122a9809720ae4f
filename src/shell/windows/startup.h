#pragma once

#include "core/services.h"

#include <QDialog>
#include <QPointer>

namespace tarvello {

class MainWindow;

/// The first seconds: the splash, the loading of the settings, the main window and the start page.
class Startup : public QObject
{
    Q_OBJECT

public:
    Startup(Services &services, MainWindow &mainWindow);

    void begin();

signals:
    void startPageDue();

private:
    void onTick();
    void onSplashClosed();
    void showMainWindow();

    Services &m_services;
    MainWindow &m_mainWindow;
    Timer m_timer;
    QPointer<QDialog> m_splash;
};

} // namespace tarvello
