#pragma once

#include "core/services.h"
#include "metastock/vestrum.h"
#include "wizard/wizardstate.h"

namespace tarvello {

/// Acts on the user's choices: unticks the lists of the daily download, stores the export format, and fetches
/// and sets up each chosen market.
class Configuration : public QObject
{
    Q_OBJECT

public:
    Configuration(Services &services, const Vestrum &vestrum, WizardState &state);

    /// False when no market could be fetched and the user has given up.
    Task<bool> run(std::stop_token stop);

signals:
    void marketChanged(const QString &text);
    void detailChanged(const QString &text);

private:
    /// False when the market's file did not arrive.
    Task<bool> setUp(ChosenMarket *chosen, std::stop_token stop);
    bool userRetries();

    Services &m_services;
    const Vestrum &m_vestrum;
    WizardState &m_state;
};

} // namespace tarvello
