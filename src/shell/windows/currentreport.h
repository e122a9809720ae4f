#pragma once

#include "shell/windows/reportdialog.h"

namespace tarvello {

/// What the last manual download of current quotes could not deliver, and which tickers it changed.
class CurrentReport : public ReportDialog
{
    Q_OBJECT

public:
    CurrentReport(Services &services, QWidget *parent);

private:
    void fill();
    void removeNotFound();

    Services &m_services;
    Grid *m_failed;
    Grid *m_notFound;
    Grid *m_changed;
    Grid *m_rejected;
};

} // namespace tarvello
