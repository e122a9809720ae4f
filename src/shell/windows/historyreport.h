#pragma once

#include "shell/windows/reportdialog.h"

namespace tarvello {

/// Which days the last historical download delivered, and which it did not. It is accepted when the user asks
/// for the missing ones.
class HistoryReport : public ReportDialog
{
    Q_OBJECT

public:
    HistoryReport(Services &services, QWidget *parent);
};

} // namespace tarvello
