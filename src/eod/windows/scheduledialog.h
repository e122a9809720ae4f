#pragma once

#include "core/services.h"

#include <QDialog>

class QCheckBox;
class QLayout;
class QTimeEdit;

namespace tarvello {

/// Edits a list's schedule, and stores it with Finished.
class ScheduleDialog : public QDialog
{
    Q_OBJECT

public:
    ScheduleDialog(Services &services, const SymbolList &list, QWidget *parent);

    void accept() override;

private:
    QLayout *layOutFields(const SymbolList &list);

    ListStore &m_store;
    int m_listId;
    QTimeEdit *m_start;
    QTimeEdit *m_stop;
    QCheckBox *m_useInterval;
    QTimeEdit *m_interval;
    QCheckBox *m_skipWeekend;
};

} // namespace tarvello
