#include "writers/filenames.h"

#include "core/text.h"
#include "platform/error.h"

namespace tarvello {

QString safeFileName(QString name)
{
    constexpr QStringView forbidden = uR"(\/:*?"<>|)";
    for (QChar &c : name) {
        if (c.unicode() < u' ' || c.unicode() == 0x7f || forbidden.contains(c))
            c = u'_';
    }
    return name;
}

QString fileStem(const NamedSymbol &symbol, bool byName)
{
    if (byName) {
        if (const QString stem = alphaNumeric(symbol.name); !stem.isEmpty())
            return stem;
    }
    // PRN is the name of a device on Windows.
    QString stem = symbol.code;
    stem.replace(u'.', u'_')
        .remove(u'?')
        .replace(QLatin1String("prn"), QLatin1String("pr1"))
        .replace(QLatin1String("PRN"), QLatin1String("PR1"));
    return safeFileName(stem.isEmpty() ? symbol.code : stem);
}

QString nextNumberedName(const FolderListing &folder, const QString &prefix, const QString &extension)
{
    constexpr int lastNumber = 5000;
    for (int number = 1; number <= lastNumber; ++number) {
        const QString name = safeFileName(prefix + u'-' + QString::number(number) + extension);
        if (!folder.contains(name))
            return name;
    }
    throw Error(Error::TooManyFiles, QString("All %1 names for \"%2\" files are taken in %3")
                                         .arg(QString::number(lastNumber), prefix, folder.folder()));
}

QString createNumbered(FolderListing &folder, const QString &prefix, const QString &extension,
                       const std::function<void(const QString &path)> &create)
{
    for (;;) {
        const QString name = nextNumberedName(folder, prefix, extension);
        const QString path = folder.pathOf(name);
        try {
            create(path);
            folder.add(name);
            return path;
        } catch (const Error &error) {
            // Another program took the name since the folder was listed.
            if (error.number() != Error::FileExists)
                throw;
            folder.add(name);
        }
    }
}

} // namespace tarvello
