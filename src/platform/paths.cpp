#include "platform/paths.h"

#include <QDir>
#include <QStandardPaths>

namespace tarvello::paths {

namespace {

bool endsInSeparator(const QString &folder)
{
    return folder.endsWith(u'/') || folder.endsWith(u'\\');
}

} // namespace

QString resolve(const QString &text)
{
    QString path = text.trimmed().replace(u'\\', u'/');
    if (path.compare(u"c:", Qt::CaseInsensitive) == 0 || path.startsWith(u"c:/", Qt::CaseInsensitive))
        path.replace(0, 3, withSeparator(QDir::homePath()));
    return path;
}

QString withSeparator(const QString &folder)
{
    return folder.isEmpty() || endsInSeparator(folder) ? folder : folder + u'/';
}

QString withoutSeparator(const QString &folder)
{
    return endsInSeparator(folder) ? folder.chopped(1) : folder;
}

QString normalizePath(const QString &folder)
{
    const QString path = resolve(folder);
    if (path.isEmpty())
        return QDir::homePath();
    return path == QDir::rootPath() ? path : withoutSeparator(path);
}

QString systemFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/tarvello";
}

QString documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

} // namespace tarvello::paths
