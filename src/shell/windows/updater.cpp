#include "shell/windows/updater.h"

#include "platform/processes.h"
#include "runs/windows/historywindow.h"
#include "shell/installer.h"
#include "shell/windows/mainwindow.h"
#include "shell/windows/updatedialog.h"
#include "ui/controls.h"
#include "ui/webpages.h"

namespace tarvello {

Updater::Updater(Services &services, MainWindow &mainWindow) : m_services(services), m_mainWindow(mainWindow)
{
    mainWindow.bind(Command::CheckForUpdate, [this] { checkForUpdate(); });
    mainWindow.bind(Command::CheckForHelpUpdate, [this] { startCheck(Host::Web, &Updater::checkHelp); });
    connect(&services.versionCheck, &VersionCheck::updateAccepted, this, &Updater::downloadUpdate);
}

void Updater::checkForUpdate()
{
    startCheck(Host::Update, &Updater::checkProgram);
}

void Updater::startCheck(Host host, Task<> (Updater::*check)(std::stop_token))
{
    if (m_services.deployment.hosts.isSet(host))
        m_mainWindow.job().start(std::bind_front(check, this));
    else
        m_services.prompts.inform(Hosts::missingHostMessage(host), Prompts::Icon::Warning);
}

Task<> Updater::checkProgram(std::stop_token stop)
{
    const WaitCursor waiting;
    const bool accepted = co_await m_services.versionCheck.checkNewVersion(stop);
    if (!accepted && !stop.stop_requested())
        m_services.prompts.inform("No Updates available yet", Prompts::Icon::Information);
}

Task<> Updater::checkHelp(std::stop_token stop)
{
    const WaitCursor waiting;
    const int version = co_await m_services.versionCheck.checkHelpVersion(stop);
    if (stop.stop_requested())
        co_return;
    if (version == 0)
        m_services.prompts.inform("There are no newer helpfiles available", Prompts::Icon::Information);
    else if (m_services.prompts.confirm("There are newer helpfiles available\nOpen the help on the web site?",
                                        Prompts::Icon::Question))
        openWebPage(m_services, {.host = Host::Web, .path = "/onlinehelp/"});
}

void Updater::downloadUpdate(double offeredVersion)
{
    auto *dialog = new UpdateDialog(m_services, offeredVersion, std::bind_front(&Updater::takeLastTurn, this),
                                    &m_mainWindow);
    connect(dialog, &UpdateDialog::downloadEnded, this, &Updater::endProgram);
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->begin();
}

Task<RunGate::Turn> Updater::takeLastTurn(std::stop_token stop)
{
    for (;;) {
        RunGate::Turn turn = co_await m_services.runGate.enter(stop);
        const auto *history = m_mainWindow.workspace().find<HistoryWindow>();
        if (!turn || !history || !history->isConcluding())
            co_return std::move(turn);

        turn.reset();
        Wakeup over(stop);
        connect(history, &HistoryWindow::runEnded, &over, &Wakeup::wake);
        connect(history, &HistoryWindow::closed, &over, &Wakeup::wake);
        co_await over;
    }
}

void Updater::endProgram(const QString &installer)
{
    if (installer.isEmpty())
        offerManualDownload();

    const auto finish = [this, installer] {
        m_services.log.close();
        m_services.database.close();
        if (!installer.isEmpty())
            startInstaller(installer);
    };
    connect(&m_mainWindow, &MainWindow::closed, this, finish, Qt::SingleShotConnection);

    // What still runs, such as the scheduler, is only waiting. The exit lets it wind down.
    m_mainWindow.end();
}

void Updater::startInstaller(const QString &installer)
{
    if (!tryQuietly([&] { processes::startProgram(installer); }))
        offerManualDownload();
}

void Updater::offerManualDownload()
{
    m_services.prompts.inform("Unable to download update\nPlease download manual");
    openWebPage(m_services, installerAddress());
}

} // namespace tarvello
