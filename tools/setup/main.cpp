// tarvello-setup DIR: the install step that gives a program folder its tarvello.ini and its database.

#include "core/services.h"

#include <QCoreApplication>
#include <QDir>

using namespace tarvello;

int main(int argc, char *argv[])
{
    const QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        qCritical("Usage: tarvello-setup DIR");
        return EXIT_FAILURE;
    }
    try {
        setUpProgramFolder(paths::ProgramFolder(QDir(arguments[1]).absolutePath()), defaultDeploymentFile());
        return EXIT_SUCCESS;
    } catch (const std::exception &error) {
        qCritical("%s", error.what());
        return EXIT_FAILURE;
    }
}
