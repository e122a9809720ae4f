#pragma once

#include "core/services.h"

#include <QObject>

namespace tarvello {

class MainWindow;

/// The two update commands, and the road from an accepted offer to the installer and the program's end.
class Updater : public QObject
{
    Q_OBJECT

public:
    Updater(Services &services, MainWindow &mainWindow);

    void checkForUpdate();

private:
    /// Runs a check on the main window's job, or tells which line to fill in when `host` has none.
    void startCheck(Host host, Task<> (Updater::*check)(std::stop_token));
    Task<> checkProgram(std::stop_token stop);
    Task<> checkHelp(std::stop_token stop);

    void downloadUpdate(double offeredVersion);
    /// The turn at the run gate, once a historical run has had its report and its closing run as well.
    Task<RunGate::Turn> takeLastTurn(std::stop_token stop);
    void endProgram(const QString &installer);
    void startInstaller(const QString &installer);
    void offerManualDownload();

    Services &m_services;
    MainWindow &m_mainWindow;
};

} // namespace tarvello
