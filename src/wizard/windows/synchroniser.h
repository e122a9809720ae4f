#pragma once

#include "core/services.h"
#include "wizard/windows/wizardpage.h"

class QComboBox;

namespace tarvello {

/// Lists the symbols of a market in the search window, and ends when that has.
using ListMarket = std::function<Task<>(QString market, std::stop_token stop)>;

/// Lets the user pick a market, whose symbols the search window then compares with the local database.
void runMarketSynchroniser(Services &services, const ListMarket &listMarket, QWidget *parent);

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
    SyncMarketPage(Services &services, ListMarket listMarket, QWidget *parent);

private:
    void press(Exit pressed) override;
    Task<> work(std::stop_token stop) override;

    ListMarket m_listMarket;
    QComboBox *m_markets;
};

} // namespace tarvello
