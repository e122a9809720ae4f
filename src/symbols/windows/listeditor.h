#pragma once

#include "core/services.h"
#include "symbols/windows/symbolnavigator.h"
#include "ui/workspace.h"

class QLineEdit;

namespace tarvello {

class ExportOptions;
class ListSymbols;

/// Makes or changes one list. Nothing is stored until the user saves.
class ListEditor : public ChildWindow
{
    Q_OBJECT

public:
    /// A new list (id 0) takes only its proposed folder and its connection string from `list`.
    ListEditor(Services &services, SymbolNavigator &navigator, Workspace &workspace, SymbolList list);

    int listId() const { return m_list.id; }
    void chooseFormat(ExportFormat format);

    /// Shows symbols that another window has written into the list.
    void showAdded(const QStringList &codes);

signals:
    void saved(const SymbolList &list);

    /// Saved with Finished. The window has closed.
    void finished();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish();
    bool saveAll();

    Services &m_services;
    Workspace &m_workspace;
    SymbolList m_list;

    QLineEdit *m_name;
    ListSymbols *m_symbols;
    ExportOptions *m_options;
};

} // namespace tarvello
