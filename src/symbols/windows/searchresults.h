#pragma once

#include "symbols/internetsearch.h"
#include "symbols/windows/symbolnavigator.h"

#include <QGroupBox>

class QPushButton;

namespace tarvello {

class InfoButtons;
class SymbolGrid;

/// What a search found, and the buttons that take it into the database and into lists.
class SearchResults : public QGroupBox
{
    Q_OBJECT

public:
    SearchResults(Services &services, SymbolNavigator &navigator);

    void setCaption(const QString &caption);

    void clear();
    void showPage(const ResultsPage &page);
    void showLocalMatches(const QList<ListMember> &symbols);
    void goToLastRow();

    /// Disables the paging and the adding.
    void resetButtons();
    void disableInfoButtons();

signals:
    void pageRequested(int position);

private:
    void buildPopup();
    void enableInfoButtons();
    void showInDatabaseColumn(bool show);
    void addRowsToDatabase(const QList<int> &rows);
    void addRowsToList(const QList<int> &rows);

    /// Returns how many were added; no value when the user aborted after a failure.
    std::optional<int> addMissingSymbols(const QList<int> &rows);
    void reportAdded(int count);

    Services &m_services;
    SymbolNavigator &m_navigator;
    int m_previousPosition = 1;
    int m_nextPosition = 1;

    SymbolGrid *m_grid;
    InfoButtons *m_infoButtons;
    QPushButton *m_previousButton;
    QPushButton *m_nextButton;
    QPushButton *m_selectedToDatabase;
    QPushButton *m_allToDatabase;
    QPushButton *m_selectedToList;
    QPushButton *m_allToList;
    QAction *m_selectedToDatabaseEntry = nullptr;
};

} // namespace tarvello
