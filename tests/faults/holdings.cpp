#include "faults/holdings.h"

#include "core/database.h"
#include "metastock/library/securityfolder.h"

#include <QDirIterator>

namespace tarvello::test {

namespace {

void addSecurities(Contents &holdings, const QString &path)
{
    metastock::SecurityFolder folder(path);
    const metastock::Catalog catalog{FolderListing(path)};
    for (const metastock::Security &security : folder.securities()) {
        QString bars;
        for (const metastock::Bar &bar : folder.loadData(security))
            QTextStream(&bars) << bar.date << ' ' << bar.close << ' ' << bar.volume << '\n';
        if (bars.isEmpty())
            continue;
        const metastock::IndexEntry *entry = catalog.withNumber(security.number);
        holdings["bars of " + security.symbol] = bars.toUtf8();
        holdings["dates of " + security.symbol] =
            QByteArray::number(entry->firstDate) + ' ' + QByteArray::number(entry->lastDate);
    }
}

QByteArray listsIn(const QString &path)
{
    Database database(path, {});
    return database.connection()
        .texts("SELECT Listname FROM Lists UNION ALL SELECT count(*) FROM SymbolsPerList "
               "UNION ALL SELECT count(*) FROM fondsen")
        .join(u'|')
        .toUtf8();
}

} // namespace

Contents filesUnder(const QString &root)
{
    Contents contents;
    for (QDirIterator files(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
         files.hasNext();) {
        if (const QString path = files.next(); !path.endsWith(u".dll"))
            contents[QDir(root).relativeFilePath(path)] = files::read(path);
    }
    return contents;
}

void putBack(const QString &root, const Contents &saved)
{
    for (const QString &name : filesUnder(root).keys())
        files::remove(root + name);
    for (auto file = saved.begin(); file != saved.end(); ++file)
        files::append(root + file.key(), file.value());
}

Contents holdingsUnder(const QString &root)
{
    Contents holdings;
    const Contents all = filesUnder(root);
    for (auto file = all.begin(); file != all.end(); ++file) {
        const QString &name = file.key();
        if (name.endsWith(u"/tarvellopro.tvl"))
            holdings[name] = listsIn(root + name);
        else if (name == u"metastock/MASTER")
            addSecurities(holdings, root + "metastock");
        else if (name.endsWith(u".tmp"))
            continue;
        else if (name.startsWith(u"symbols/"))
            holdings[name] = *file;
        else if (name.startsWith(u"shared/") && (file->contains("BEHIND") || file->contains("B\0E\0H"_qba)))
            holdings[name] = *file;
    }
    return holdings;
}

} // namespace tarvello::test
