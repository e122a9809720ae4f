#pragma once

#include "symbols/windows/symbolwindows.h"
#include "wizard/windows/wizardpage.h"

class QComboBox;

namespace tarvello {

/// Lets the user pick a market, whose symbols the search window then compares with the local database.
void runMarketSynchroniser(Services &services, SymbolWindows &symbolWindows, QWidget *parent);

class SyncIntroPage : public WizardPage
{
    Q_OBJECT

public:
    SyncIntroPage(Prompts &prompts, QWidget *parent);
};

class SyncMarketPage : public WizardPage
{
    Q_OBJECT

public:
    SyncMarketPage(Services &services, SymbolWindows &symbolWindows, QWidget *parent);

private:
    void press(Exit pressed) override;
    Task<> work(std::stop_token stop) override;

    SymbolWindows &m_symbolWindows;
    QComboBox *m_markets;
};

} // namespace tarvello
