#pragma once

#include "core/services.h"
#include "ui/workspace.h"

class QLabel;
class QPushButton;

namespace tarvello {

class SavedListsGrid;
class StartLinks;

/// The saved lists, and the ways to begin.
class StartPage : public ChildWindow
{
    Q_OBJECT

public:
    StartPage(Services &services, Workspace &workspace);

    const StartLinks &links() const { return *m_links; }
    bool hasLists() const;

    void refreshList();
    /// When the lists could not be read before, reads them again without waiting or asking: for the end of
    /// an action that has asked already.
    void refreshIfUnread();
    void closeSearch();

    /// Brings an open list editor forward and goes behind it. False when there is none.
    bool focusListEditor();

signals:
    void newListRequested();
    void listRequested(int listId);
    void listDeleted();
    void exitRequested();

protected:
    void aboutToClose() override { closeSearch(); }

private:
    QPushButton *button(const QString &objectName, const QString &caption, std::function<void()> action);
    void modifyList();
    void deleteList();
    void openSearch();
    void askToExit();
    void showLists(const std::optional<QList<SymbolList>> &lists);

    Services &m_services;
    Workspace &m_workspace;

    QLabel *m_heading;
    SavedListsGrid *m_lists;
    QPushButton *m_modifyButton;
    QPushButton *m_deleteButton;
    StartLinks *m_links;
    bool m_unread = false;
};

} // namespace tarvello
