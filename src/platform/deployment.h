#pragma once

#include "platform/hosts.h"

#include <QString>

namespace tarvello {

/// The settings of tarvello.ini, which whoever installs the program fills in. The program never writes them.
struct Deployment
{
    Hosts hosts;
    QString databasePassword;
    QString mysqlDriver = "MariaDB Unicode";
    QString updatePublicKey;
    QString bridgeLauncher;

    /// A missing file gives the defaults; one that cannot be read, or whose hosts are not ours to reach,
    /// throws Error. A file that holds the database's password is made readable by its owner alone, where its
    /// file system allows; where not, a warning is logged.
    static Deployment load(const QString &path);
};

} // namespace tarvello
