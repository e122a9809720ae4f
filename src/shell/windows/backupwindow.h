#pragma once

#include "shell/windows/locationwindow.h"

namespace tarvello {

/// Copies the database into a folder.
class BackupWindow : public LocationWindow
{
    Q_OBJECT

public:
    BackupWindow(Services &services, Maintenance &maintenance);

protected:
    QString chooseLocation() override;
    QString complaint() const override;
    bool work() override;
};

} // namespace tarvello
