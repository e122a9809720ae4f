#pragma once

#include "shell/windows/locationwindow.h"

namespace tarvello {

/// Replaces the database by a backup.
class RestoreWindow : public LocationWindow
{
    Q_OBJECT

public:
    RestoreWindow(Services &services, Maintenance &maintenance);

protected:
    QString chooseLocation() override;
    QString complaint() const override;
    bool work() override;
};

} // namespace tarvello
