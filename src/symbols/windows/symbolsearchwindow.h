#pragma once

#include "symbols/internetsearch.h"
#include "symbols/windows/symbolnavigator.h"
#include "ui/childwindow.h"

namespace tarvello {

class SearchForm;
class SearchResults;

/// Finds symbols on line and in the local database. Told to list an index or a market, it does nothing else
/// until it is closed.
class SymbolSearchWindow : public ChildWindow
{
    Q_OBJECT

public:
    SymbolSearchWindow(Services &services, SymbolNavigator &navigator);

    /// Call these two only while no search is running.
    void listComponents(const QString &index);
    void listMarket(const QString &market);

    void hideForm();

    /// The search on line.
    Job &job() { return m_job; }

private:
    void search(int position);
    void searchLocalDatabase();
    void internetSearch(int position);
    Task<> showPage(SearchOrder order, std::stop_token stop);
    void updateControls();

    Services &m_services;
    InternetSearch m_search;
    Job m_job;
    SearchOrder::Mode m_mode = SearchOrder::Mode::Search;
    QString m_subject;
    QString m_captionInternet = "Results";
    QString m_captionLocal = "Results";

    SearchForm *m_form;
    SearchResults *m_results;
};

} // namespace tarvello
