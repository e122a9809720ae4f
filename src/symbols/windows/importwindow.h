#pragma once

#include "core/services.h"
#include "symbols/windows/symbolnavigator.h"
#include "ui/childwindow.h"

class QComboBox;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace tarvello {

/// Reads a text file of symbols into the database and into a list.
class ImportWindow : public ChildWindow
{
    Q_OBJECT

public:
    ImportWindow(Services &services, SymbolNavigator &navigator, const QList<SymbolList> &lists);

private:
    void browse();
    void readFile(const QString &path);
    void showCodes(const QStringList &codes);
    void importCodes();

    Services &m_services;
    SymbolNavigator &m_navigator;
    QStringList m_codes;

    QComboBox *m_list;
    QListWidget *m_preview;
    QPushButton *m_importButton;
    QProgressBar *m_progress;
};

} // namespace tarvello
