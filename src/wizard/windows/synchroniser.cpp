#include "wizard/windows/synchroniser.h"

#include "core/displaynames.h"
#include "core/product.h"
#include "ui/controls.h"
#include "ui/images.h"

#include <QComboBox>
#include <QFormLayout>
#include <QPushButton>
#include <QScopeGuard>

namespace tarvello {

void runMarketSynchroniser(Services &services, const ListMarket &listMarket, QWidget *parent)
{
    while (runPage<SyncIntroPage>(services.prompts, parent) == WizardPage::Next) {
        if (runPage<SyncMarketPage>(services, listMarket, parent) != WizardPage::Back)
            return;
    }
}

SyncIntroPage::SyncIntroPage(Prompts &prompts, QWidget *parent)
    : WizardPage({"Form100", "Introduction", {Next, Cancel}, "Symbol Synchronizer"}, prompts, parent)
{
    const QString product(programName);
    addText("In this section " + product
            + " will scrape symbols from \nseveral markets from several web pages");
    addNotice("Frame2", iconOf(Image::Web),
              {makeParagraph("This can take some time since " + product
                             + " has to interact with several web pages.")});
    setFooter("Click Next to start the Symbol Synchronizer.");
}

SyncMarketPage::SyncMarketPage(Services &services, ListMarket listMarket, QWidget *parent)
    : WizardPage({.objectName = "Form200",
                  .title = "Choose Market",
                  .buttons = {Back, Next, Cancel},
                  .caption = "Market Synchroniser",
                  .procedure = "downloadAZurl"},
                 services.prompts, parent)
    , m_listMarket(std::move(listMarket))
    , m_markets(named<QComboBox>("Combobox1"))
{
    waitForStart();
    button(Cancel)->setText("Cancel");
    addText("Please choose the market or markets you want to synchronyze.");
    auto *form = new QFormLayout;
    body()->addLayout(form);
    form->addRow("Market:", m_markets);
    setFooter("Click Next to continue.");

    QList<Market> markets = services.symbols.markets();
    std::ranges::stable_sort(markets, {},
                             [](const Market &market) { return exchangeName(market.name).toCaseFolded(); });
    for (const Market &market : std::as_const(markets))
        m_markets->addItem(exchangeName(market.name), market.name);
    m_markets->setCurrentIndex(-1);
    m_markets->setFocus();
}

void SyncMarketPage::press(Exit pressed)
{
    if (pressed != Next)
        done(pressed);
    else if (!m_markets->currentText().isEmpty())
        startWork();
}

Task<> SyncMarketPage::work(std::stop_token stop)
{
    for (QWidget *control : QWidgetList{m_markets, button(Back), button(Next)})
        control->setEnabled(false);
    const auto showDone = qScopeGuard([this] { button(Cancel)->setText("Done"); });
    co_await m_listMarket(m_markets->currentData().toString(), stop);
}

} // namespace tarvello
