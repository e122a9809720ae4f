#pragma once

#include "wizard/configuration.h"
#include "wizard/windows/wizardpage.h"

namespace tarvello {

/// Runs the Configuration as soon as it is shown.
class ConfiguringPage : public WizardPage
{
    Q_OBJECT

public:
    ConfiguringPage(Services &services, const Vestrum &vestrum, WizardState &state, QWidget *parent);

private:
    Task<> work(std::stop_token stop) override;

    Configuration m_configuration;
    QLabel *m_task;
    QLabel *m_market;
    QLabel *m_detail;
};

} // namespace tarvello
