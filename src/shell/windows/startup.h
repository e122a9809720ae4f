#pragma once

#include "core/services.h"

#include <QDialog>
#include <QPointer>

namespace tarvello {

class MainWindow;
class Vestrum;

/// The first seconds: the MetaStock library, the splash, the settings, the main window and the start page.
class Startup : public QObject
{
    Q_OBJECT

public:
    Startup(Services &services, Vestrum &vestrum, MainWindow &mainWindow);

    void begin();

signals:
    void startPageDue();
    /// The start has shown what it could; another program may have let go of the database meanwhile.
    void ended();

private:
    void showSplash();
    void onTick();
    void onSplashClosed();
    void showMainWindow();
    void endOfStart();

    Services &m_services;
    Vestrum &m_vestrum;
    MainWindow &m_mainWindow;
    Timer m_timer;
    QPointer<QDialog> m_splash;
    /// The start page and the load each read the database, which another program may hold: one box is
    /// enough.
    std::optional<Database::AskingOnce> m_askingOnce;
    bool m_loaded = false;
    bool m_startPageShown = false;
};

} // namespace tarvello
