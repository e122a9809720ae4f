#pragma once

#include "core/services.h"
#include "symbols/windows/symbolnavigator.h"
#include "ui/guide.h"
#include "ui/workspace.h"

namespace tarvello {

class SymbolSearchWindow;

/// Opens the start page and the windows of lists and symbols, and keeps them in step with each other.
class SymbolWindows : public QObject, public SymbolNavigator
{
    Q_OBJECT

public:
    SymbolWindows(Services &services, Workspace &workspace);

    /// Opens it, unless it is open, behind the windows that the user is working in.
    void showStartPage();

    /// Refills the start page's lists, and lets a guide that is waiting go on.
    void refreshStartPage();
    /// After an action that has asked about the database once: the start page reads again, without a box,
    /// the lists that it could not read.
    void readStartPageAgain();

    /// Opens the list editor for a new list. An editor that is open only comes to the front.
    void newList(std::optional<ExportFormat> format = {});

    /// As newList(), and the guide waits for the next refresh of the start page.
    void newListFor(Guide guide);

    /// Without saving.
    void closeListEditor();

    void showSearch();
    void showDatabase();
    void showIndices();
    void showImport();
    void showExport();

    /// Lists the maker's symbol file for a market in the search window, and ends when that has. After a stop
    /// the window shows what was checked until then.
    Task<> listMarket(QString market, std::stop_token stop);

    void showInfoPage(InfoPage page, const QString &symbol) override;
    void showComponents(const QString &index, SearchWindow reuse) override;
    void symbolsAdded(int listId, const QStringList &codes) override;

signals:
    void guideRequested(Guide guide);

    /// The guide has waited for a list, and there is one.
    void guideResumed(Guide guide);

    void easyConfigurationRequested();
    void updateCheckRequested();
    void exitRequested();

    /// For the built-in browser.
    void pageRequested(const QUrl &address);

private:
    void editList(int listId);
    void openEditor(const SymbolList &list);
    SymbolSearchWindow *findSearchWindow() const;
    SymbolSearchWindow *searchWindow();

    /// Empty, after showing `complaint`, when there are none.
    QList<SymbolList> listsToOffer(const QString &complaint);

    Services &m_services;
    Workspace &m_workspace;
    std::optional<Guide> m_waitingGuide;
    SymbolList m_lastEdited; ///< its folder is proposed for a new list
};

} // namespace tarvello
