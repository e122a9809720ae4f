#include "support/installation.h"

#include "standin/madeupmarket.h"
#include "support/environment.h"

#include <QFile>

namespace tarvello::test {

void Installation::install(quint16 port, const QByteArray &moreDeployment)
{
    QString hosts = "[hosts]\n";
    for (const QString &role : Hosts::keys())
        hosts += QString("%1=localhost:%2/~%1\n").arg(role).arg(port);
    setUpProgramFolder(m_folder, hosts.toUtf8() + moreDeployment);
    QFile::link(sourceFile("docs/help"), m_folder.file("help"));
    QFile::copy(builtFile("vestrum.dll"), m_folder.file("vestrum.dll"));
    QFile::copy(builtFile("excel.tvl"), m_folder.file("excel.tvl"));

    Database database(m_folder.databaseFile(), Deployment::load(m_folder.deploymentFile()).databasePassword);
    SettingsStore(database).writeFlag("Isdelay", false);
}

QString Installation::makeFolder(const QString &name) const
{
    files::makeFolder(m_root.filePath(name));
    return paths::withSeparator(m_root.filePath(name));
}

SymbolList addList(Services &services, const QString &name, const ExportTarget &target,
                   const QStringList &codes)
{
    sql::Transaction transaction(services.database.connection());
    const int id = services.lists.createList(name, target);
    for (const QString &code : codes) {
        const standin::Listing listing = standin::MadeUpMarket::listingOf(code);
        services.symbols.add({code, listing.name, services.symbols.marketId(listing.market), listing.type});
        services.lists.insertIntoSymbolsPerLists(id, code);
    }
    transaction.commit();
    return services.lists.getList(id).value();
}

QStringList numberedCodes(int count)
{
    QStringList codes;
    for (int number = 1; number <= count; ++number)
        codes += QString("S%1").arg(number);
    return codes;
}

} // namespace tarvello::test
