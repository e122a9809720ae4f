#pragma once

#include "core/services.h"
#include "symbols/windows/symbolnavigator.h"

#include <QWidget>

namespace tarvello {

class SidePanel;
class SymbolGrid;

/// The list editor's symbols and the buttons that work on them. Only Copy and Move write to the database,
/// and only to the other list.
class ListSymbols : public QWidget
{
    Q_OBJECT

public:
    ListSymbols(Services &services, SymbolNavigator &navigator, int listId);

    /// Replaces the rows by the stored members.
    void showStoredMembers();

    /// Adds the members that a failed fill left out, since a save would drop them. False when that fails too.
    bool completeRows();

    /// Adds those of these codes that are stored members. Everything else stays as the user left it.
    void showAdded(const QStringList &added);

    /// From top to bottom.
    QStringList codes() const;

signals:
    void countChanged(int count);

private:
    enum class Transfer { Copy, Move };

    /// No value after a failure, of which the user was told.
    std::optional<QList<ListMember>> storedMembers();
    void append(const QList<ListMember> &symbols);
    void removeRows(const QList<int> &rows);
    void pickSymbols();
    void transferSelected(Transfer transfer);
    void deleteSelectedSymbols();
    void deleteAllSymbols();
    void enableInfoButtons();
    bool checkSelection();

    Services &m_services;
    SymbolNavigator &m_navigator;
    int m_listId;
    bool m_lacksMembers = false;
    SymbolGrid *m_grid;
    SidePanel *m_sidePanel;
};

} // namespace tarvello
