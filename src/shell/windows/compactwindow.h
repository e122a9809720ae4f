#pragma once

#include "core/services.h"
#include "ui/jobdialog.h"

class QLabel;

namespace tarvello {

class Maintenance;

/// Compacts the database and rebuilds its indexes.
class CompactWindow : public JobDialog
{
    Q_OBJECT

public:
    CompactWindow(Services &services, Maintenance &maintenance, QWidget *parent);

protected:
    Task<> work(std::stop_token stop) override;

private:
    bool compact();

    Services &m_services;
    Maintenance &m_maintenance;
    QLabel *m_working;
};

} // namespace tarvello
