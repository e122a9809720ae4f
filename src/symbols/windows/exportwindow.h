#pragma once

#include "core/services.h"
#include "core/symbolexport.h"
#include "ui/childwindow.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace tarvello {

class StatusPanels;

/// Writes the symbols of a list to a text file, with the columns that the user picks.
class ExportWindow : public ChildWindow
{
    Q_OBJECT

public:
    ExportWindow(Services &services, const QList<SymbolList> &lists);

private:
    enum class Amount { Selected, All };

    QWidget *makeColumnChoice();
    void moveColumns(QListWidget *from, QListWidget *to, Amount amount);
    QString chooseFile();
    void exportList();

    Services &m_services;
    SymbolExport m_export;
    Job m_job;

    QComboBox *m_list;
    QListWidget *m_available;
    QListWidget *m_chosen;
    QPushButton *m_exportButton;
    StatusPanels *m_status;
};

} // namespace tarvello
