#include "platform/deployment.h"

#include "platform/error.h"
#include "platform/files.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tarvello {

namespace {

using Section = QHash<QString, QString>;

/// Not QSettings, which would take a password's commas, semicolons and backslashes for syntax.
QHash<QString, Section> parseIni(const QString &text)
{
    QHash<QString, Section> sections;
    QString section;
    for (QStringView line : text.tokenize(u'\n')) {
        line = line.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']'))
            section = line.sliced(1).chopped(1).toString().toLower();

        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        QStringView value = line.sliced(equals + 1).trimmed();
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.sliced(1).chopped(1);
        sections[section].insert(line.first(equals).trimmed().toString().toLower(), value.toString());
    }
    return sections;
}

/// A copy of the shipped file keeps whatever mode the copy gave it, often readable by every local user.
void keepToOwner(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat status = {};
    if (::stat(name.constData(), &status) != 0)
        throw Error::fromSystem(errno, u"read", path);
    // Another user's file was shared on purpose, and is not ours to change.
    if ((status.st_mode & 077) == 0 || status.st_uid != ::geteuid())
        return;
    if (::chmod(name.constData(), status.st_mode & 0700) != 0)
        throw Error::fromSystem(errno, u"protect", path);
}

} // namespace

Deployment Deployment::load(const QString &path)
{
    Deployment deployment;
    if (!QFileInfo::exists(path))
        return deployment;

    const auto ini = parseIni(QString::fromUtf8(files::read(path)));
    deployment.hosts = Hosts(ini["hosts"]);
    deployment.databasePassword = ini["database"].value("password");
    deployment.mysqlDriver = ini["mysql"].value("driver", deployment.mysqlDriver);
    deployment.updatePublicKey = ini["updates"].value("public_key");
    deployment.bridgeLauncher = ini["bridge"].value("launcher");
    if (!deployment.databasePassword.isEmpty()) {
        try {
            keepToOwner(path);
        } catch (const Error &error) {
            // As on a file system without Unix modes, which the program must still start from.
            qWarning().noquote() << error.description()
                                        + "; other users may read the database's password in it";
        }
    }
    return deployment;
}

} // namespace tarvello
