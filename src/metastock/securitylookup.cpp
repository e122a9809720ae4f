#include "metastock/securitylookup.h"

#include "core/text.h"

namespace tarvello {

namespace {

using metastock::Periodicity;
using metastock::Security;

QString folderOf(const QString &dataFile)
{
    const QString path = paths::resolve(dataFile);
    return path.left(path.lastIndexOf(u'/') + 1);
}

QString plainName(const QString &name)
{
    return withoutControlCharacters(name).trimmed();
}

QString cutName(const QString &name)
{
    return name.left(SecurityLookup::longestName).trimmed();
}

} // namespace

SecurityLookup::SecurityLookup(Services &services, const Vestrum &vestrum)
    : m_services(services)
    , m_vestrum(vestrum)
    , m_index(services, vestrum)
{}

SecurityLookup::~SecurityLookup()
{
    // A failed change leaves its folder locked, and others may keep that folder open.
    tryQuietly([this] { saveFolders(); });
}

metastock::MetaStockWriter &SecurityLookup::folder(const QString &path)
{
    std::shared_ptr<metastock::MetaStockWriter> &writer = m_folders[path];
    if (!writer)
        writer = m_vestrum.library().openFolder(path);
    m_unsaved.insert(writer.get());
    return *writer;
}

void SecurityLookup::saveFolders()
{
    while (!m_unsaved.empty())
        m_unsaved.extract(m_unsaved.begin()).value()->saveFolder();
}

Security SecurityLookup::findOrAdd(const QString &path, const NamedSymbol &symbol)
{
    metastock::MetaStockWriter &writer = folder(path);
    const QString code = symbol.code.trimmed();
    if (std::optional<Security> found = writer.findSecurity(code, Periodicity::Daily))
        return std::move(*found);
    return writer.addSecurity(code, cutName(plainName(symbol.name)), Periodicity::Daily);
}

QStringList SecurityLookup::findFolders(const NamedSymbol &symbol)
{
    const QString code = symbol.code.trimmed();
    m_services.log.writeLog("Searching in Metastock database :", code);
    QStringList paths;
    for (const QString &dataFile : m_index.dataFilesOf(code)) {
        m_services.log.writeLog("Found in ", dataFile);
        paths += folderOf(dataFile);
        if (const auto security = folder(paths.last()).findSecurity(code, Periodicity::Daily))
            correctName(paths.last(), *security, symbol);
    }
    return paths;
}

void SecurityLookup::correctName(const QString &path, const Security &security, const NamedSymbol &symbol)
{
    const QString name = plainName(symbol.name);
    if (m_services.settings.keepMetastockNames || name.isEmpty() || security.symbol != symbol.code.trimmed()
        || cutName(name) == cutName(security.name) || !name.contains(security.name, Qt::CaseInsensitive))
        return;
    if (folder(path).renameSecurity(security, name, security.symbol)) {
        m_services.log.writeLog("Name changed into : ", name);
        m_services.log.writeLog("Name corrected");
    }
}

void SecurityLookup::changeTicker(const QString &oldSymbol, const QString &newSymbol,
                                  const QString &listFolder)
{
    // The index may name a folder that is gone.
    tryQuietly([&] {
        if (const QStringList dataFiles = m_index.dataFilesOf(oldSymbol); !dataFiles.isEmpty())
            renameIn(folderOf(dataFiles.first()), oldSymbol, newSymbol);
    });

    // The new symbol's quotes go here, and would otherwise start a second security.
    renameIn(listFolder, oldSymbol, newSymbol);
}

void SecurityLookup::renameIn(const QString &path, const QString &oldSymbol, const QString &newSymbol)
{
    metastock::MetaStockWriter &writer = folder(path);
    const std::optional<Security> security = writer.findSecurity(oldSymbol, Periodicity::Daily);
    // When both symbols have a security, both stay: either may hold days that the other lacks.
    if (!security || writer.symbolExists(newSymbol, Periodicity::Daily))
        return;
    writer.renameSecurity(*security, security->name, newSymbol);
    writer.saveFolder();
}

QDate SecurityLookup::lastStoredDate(const QString &path, const QString &symbol)
{
    metastock::MetaStockReader &reader = folder(path);
    const std::optional<Security> security = reader.findSecurity(symbol.trimmed(), Periodicity::Daily);
    if (!security || security->symbol != symbol.trimmed())
        return {};
    const auto range = reader.dateRange(*security);
    return range && range->second >= metastock::firstStorableDate ? dateFromNumber(range->second) : QDate();
}

} // namespace tarvello
