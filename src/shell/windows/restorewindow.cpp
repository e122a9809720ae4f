#include "shell/windows/restorewindow.h"

#include "shell/databasefile.h"
#include "ui/help.h"

namespace tarvello {

namespace {

constexpr int helpContext = 210;

} // namespace

RestoreWindow::RestoreWindow(Services &services, Maintenance &maintenance)
    : LocationWindow(services, maintenance,
                     {.objectName = "frmRestore",
                      .title = "Restore database",
                      .image = Image::Restore,
                      .chooseCaption = "&Choose",
                      .startCaption = "&Restore"})
{
    setLocation({});
    addHelpKey(services, helpContext, this);
}

QString RestoreWindow::chooseLocation()
{
    return services().prompts.chooseFileToOpen({
        .title = "Choose database location",
        .start = location().isEmpty() ? paths::documentsFolder() : location(),
        .filter = "Tarvello database (*.tvl)",
    });
}

QString RestoreWindow::complaint() const
{
    return location().endsWith(u"tvl") ? QString() : QString("The file does not exist");
}

bool RestoreWindow::work()
{
    if (!restoreDatabase(services().database, services().prompts, location()))
        return false;
    initDatabase(services().database, services().prompts, services().settings);
    services().prompts.inform("Database restore succeeded", Prompts::Icon::Information);
    return true;
}

} // namespace tarvello
