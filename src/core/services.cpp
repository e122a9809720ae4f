#include "core/services.h"

#include "core/product.h"

#include <QFileInfo>
#include <QResource>

namespace tarvello {

Services::Services(const paths::ProgramFolder &programFolder, Clock &programClock, Prompts &userPrompts)
    : folder(programFolder)
    , deployment(Deployment::load(folder.deploymentFile()))
    , clock(programClock)
    , prompts(userPrompts)
    , database(folder.databaseFile(), deployment.databasePassword)
    , log(folder.file(QString(programName) + ".log"), settings, deployment.hosts)
{}

bool setUpProgramFolder(const paths::ProgramFolder &folder, const QByteArray &deployment)
{
    files::makeFolder(folder.path());
    if (!QFileInfo::exists(folder.deploymentFile())) {
        files::Replacement file(folder.deploymentFile());
        // It will hold the database's password.
        QFile::setPermissions(file.draftPath(), QFile::ReadOwner | QFile::WriteOwner);
        file.write(deployment);
        file.commitAsNew();
    }
    // Loading it also keeps a password that was filled in by hand from the other users.
    const Deployment settings = Deployment::load(folder.deploymentFile());
    if (QFileInfo::exists(folder.databaseFile()))
        return false;
    Database::create(folder.databaseFile(), settings.databasePassword);
    return true;
}

QByteArray defaultDeploymentFile()
{
    return QResource(":/templates/tarvello.ini").uncompressedData();
}

} // namespace tarvello
