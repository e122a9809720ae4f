#include "wizard/windows/configuringpage.h"

#include "core/product.h"

#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>

namespace tarvello {

ConfiguringPage::ConfiguringPage(Services &services, const Vestrum &vestrum, WizardState &state,
                                 QWidget *parent)
    : WizardPage({.objectName = "Form6",
                  .title = "Configuring.........",
                  .buttons = {Next},
                  .bandNote = "This operation may take several minutes"},
                 services.prompts, parent)
    , m_configuration(services, vestrum, state)
    , m_task(addText("Current task:", "Label2"))
    , m_market(addText({}, "Label3"))
    , m_detail(addText({}, "Label4"))
{
    button(Next)->setEnabled(false);
    connect(&m_configuration, &Configuration::marketChanged, m_market, &QLabel::setText);
    connect(&m_configuration, &Configuration::detailChanged, m_detail, &QLabel::setText);
}

Task<> ConfiguringPage::work(std::stop_token stop)
{
    // Also after an error, for the page has no other way out.
    auto giveUp = qScopeGuard([this] { done(Cancel); });
    if (!co_await m_configuration.run(stop))
        co_return;
    giveUp.dismiss();

    m_task->setText(QString(programName) + " successfully created the lists");
    m_market->setText("and Export folders.");
    m_detail->setText("Please click NEXT to continue");
    button(Next)->setEnabled(true);
    button(Next)->setFocus();
}

} // namespace tarvello
