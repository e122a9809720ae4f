#include "shell/windows/backupwindow.h"

#include "shell/databasefile.h"

namespace tarvello {

BackupWindow::BackupWindow(Services &services, Maintenance &maintenance)
    : LocationWindow(services, maintenance,
                     {.objectName = "frmBackup",
                      .title = "Backup database",
                      .image = Image::Backup,
                      .frameTitle = "Location where the backup will be saved:",
                      .chooseCaption = "&Change",
                      .startCaption = "Backup"})
{
    setLocation(paths::documentsFolder(), {});
}

QString BackupWindow::chooseLocation()
{
    return services().prompts.chooseFolder("Choose folder", location());
}

QString BackupWindow::complaint() const
{
    return files::folderExists(location()) ? QString() : QString("The folder does not exist");
}

bool BackupWindow::work()
{
    if (!backUpDatabase(services().database, services().prompts, location()))
        return false;
    services().prompts.inform("Database backup succeeded", Prompts::Icon::Information);
    return true;
}

} // namespace tarvello
