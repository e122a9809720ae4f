#pragma once

#include "symbols/windows/symbolwindows.h"
#include "wizard/windows/easyconfiguration.h"

namespace tarvello {

class HistoryCommands;
class LiveCommands;
class MainWindow;

/// Starts Easy Configuration, the synchroniser and the guides, and opens the downloaders that they lead to.
class WizardCommands : public QObject
{
    Q_OBJECT

public:
    struct Windows
    {
        MainWindow &main;
        SymbolWindows &symbols;
        HistoryCommands &history;
        LiveCommands &live;
    };

    WizardCommands(Services &services, MetaStockServices &metaStock, const WriterCatalog &writers,
                   Windows windows);

private:
    void runEasyConfiguration();
    Task<> downloadRemainingDays(RemainingDays remaining);
    void loadSettings();

    void startGuide(Guide guide);
    void continueGuide(Guide guide);

    Services &m_services;
    MetaStockServices &m_metaStock;
    const WriterCatalog &m_writers;
    Windows m_windows;
};

} // namespace tarvello
