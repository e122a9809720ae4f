#include "symbols/windows/symbolsearchwindow.h"

#include "symbols/localsearch.h"
#include "symbols/windows/searchform.h"
#include "symbols/windows/searchresults.h"
#include "ui/controls.h"
#include "ui/help.h"

#include <QBoxLayout>

namespace tarvello {

namespace {

using Mode = SearchOrder::Mode;

constexpr int helpContext = 60;

} // namespace

SymbolSearchWindow::SymbolSearchWindow(Services &services, SymbolNavigator &navigator)
    : ChildWindow("browser", "Search Symbol", Image::Search, {780, 573})
    , m_services(services)
    , m_search(services)
    , m_job(services.prompts, "internetsearch of Form browser")
    , m_form(new SearchForm)
    , m_results(new SearchResults(services, navigator))
{
    auto *finished = named<QPushButton>("Command33", "&Finished");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_form);
    layout->addWidget(m_results, 1);
    layout->addLayout(buttonRow({}, {new HelpButton(services, helpContext, this), finished}));
    m_form->focusText();

    stopOnClose(m_job);
    connect(finished, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_job, &Job::started, this, &SymbolSearchWindow::updateControls);
    connect(&m_job, &Job::finished, this, &SymbolSearchWindow::updateControls);
    connect(&m_search, &InternetSearch::progressed, m_results, &SearchResults::setCaption);
    connect(m_form, &SearchForm::searchRequested, this, [this] { search(1); });
    connect(m_form, &SearchForm::placeChanged, this,
            [this] { m_results->setCaption(m_form->isLocal() ? m_captionLocal : m_captionInternet); });
    connect(m_form, &SearchForm::layoutChanged, this, [this] {
        if (m_mode != Mode::Search)
            hideForm();
        m_results->resetButtons();
    });
    connect(m_results, &SearchResults::pageRequested, this,
            [this](int position) { m_mode == Mode::Search ? search(position) : internetSearch(position); });
}

void SymbolSearchWindow::listComponents(const QString &index)
{
    m_mode = Mode::Components;
    m_subject = index;
    setWindowTitle(index + " - Components");
    internetSearch(1);
}

void SymbolSearchWindow::listMarket(const QString &market)
{
    m_mode = Mode::MarketListing;
    m_subject = market;
    setWindowTitle("Alphabetical listing " + market);
    hideForm();
    internetSearch(1);
}

void SymbolSearchWindow::hideForm()
{
    m_form->hide();
}

void SymbolSearchWindow::search(int position)
{
    m_results->disableInfoButtons();
    if (const SearchTerms terms = m_form->terms(); terms.text.isEmpty() && terms.category != u"ETF")
        m_services.prompts.inform("Please enter Name or Symbol");
    else if (m_form->isLocal())
        searchLocalDatabase();
    else
        internetSearch(position);
}

void SymbolSearchWindow::searchLocalDatabase()
{
    const WaitCursor waiting;
    const SearchTerms terms = m_form->terms();
    m_results->clear();
    QList<ListMember> matches;
    const StepResult read = m_services.database.attempt(m_services.prompts, [&] {
        matches = (terms.exact ? searchLocalCode : searchLocalNames)(m_services.database, terms.text);
    });
    m_captionLocal = read != StepResult::Done
                         ? QString("The local database could not be read, so it was not searched")
                     : matches.isEmpty() ? noResultsCaption(terms.text)
                                         : resultsCaption(QString("1 - %1 of %1").arg(matches.size()));
    m_results->showLocalMatches(matches);
    m_results->setCaption(m_captionLocal);
}

void SymbolSearchWindow::internetSearch(int position)
{
    const SearchOrder order{m_mode, m_subject, m_form->terms(), position};
    m_job.start([this, order](std::stop_token stop) { return showPage(order, std::move(stop)); });
}

Task<> SymbolSearchWindow::showPage(SearchOrder order, std::stop_token stop)
{
    m_results->clear();
    const ResultsPage page = co_await m_search.run(order, stop);
    m_captionInternet = page.caption;
    m_results->showPage(page);
    if (order.mode == Mode::MarketListing)
        m_results->goToLastRow();
}

void SymbolSearchWindow::updateControls()
{
    m_form->setBusy(m_job.isRunning());
    setCursor(m_job.isRunning() ? Qt::BusyCursor : Qt::ArrowCursor);
}

} // namespace tarvello
