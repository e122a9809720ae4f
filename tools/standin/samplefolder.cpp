#include "standin/samplefolder.h"

#include "standin/madeupmarket.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace tarvello::standin {

namespace {

/// Sets the line of the default host, which every role of the service follows.
QByteArray servedOn(const QByteArray &deployment, quint16 port)
{
    static const QRegularExpression defaultHost("^default=[^\r\n]*", QRegularExpression::MultilineOption);
    return QString::fromUtf8(deployment)
        .replace(defaultHost, QString("default=localhost:%1").arg(port))
        .toUtf8();
}

struct SampleList
{
    QString name;
    ExportFormat format;
    QString extension;
    QStringList codes;
};

QList<SampleList> sampleLists()
{
    return {
        {"Sample US stocks", ExportFormat::Ascii, ".ASC", {"ACME", "BOLT", "CRAB", "DUNE", "^DJI", "^GSPC"}},
        {"Sample European stocks",
         ExportFormat::PrnPerSymbol,
         ".PRN",
         {"TULP.AS", "FJRD.OL", "ALGE-B.ST", "TEAS.L"}},
        {"Sample MetaStock", ExportFormat::MetastockEod, {}, {"ACME", "BOLT", "TULP.AS", "^DJI"}},
        {"Sample currencies", ExportFormat::PrnAllSymbols, ".PRN", {"EURUSD=X", "GBPUSD=X"}},
        {"Sample intraday", ExportFormat::MetastockIntraday, {}, {"ALIVE", "OLIVE", "SLIVER.AS", "^LIVE"}},
    };
}

void addList(Database &database, const paths::ProgramFolder &folder, const SampleList &list)
{
    const QString exportFolder = folder.file("Quotes/" + list.name);
    files::makeFolder(exportFolder);
    sql::Connection &db = database.connection();
    db.execute("INSERT INTO Lists (Listname, formatID, folder, extension, download) VALUES (?, ?, ?, ?, 1)",
               {list.name, qToUnderlying(list.format), paths::withSeparator(exportFolder), list.extension});
    const int listId = db.lastInsertedId();

    SymbolStore symbols(database);
    for (const QString &code : list.codes) {
        const Listing listing = MadeUpMarket::listingOf(code);
        const StoredSymbol symbol{code, listing.name, symbols.marketId(listing.market), listing.type};
        symbols.add(symbol);
        symbols.addToList(symbol, listId);
    }
}

} // namespace

SigningKey sampleSigningKey(const paths::ProgramFolder &folder)
{
    const QString path = folder.file("standin.key");
    if (!files::fileExists(path)) {
        files::makeFolder(folder.path());
        files::Replacement file(path);
        QFile::setPermissions(file.draftPath(), QFile::ReadOwner | QFile::WriteOwner);
        file.write(SigningKey::generate().secret());
        file.commitAsNew();
    }
    return SigningKey(files::read(path));
}

void makeSampleFolder(const paths::ProgramFolder &folder, std::optional<quint16> port)
{
    if (port && QFileInfo::exists(folder.deploymentFile()))
        files::replace(folder.deploymentFile(), servedOn(files::read(folder.deploymentFile()), *port));

    // Without a launcher: the samples need no Windows program, so Wine must not set itself up for them.
    const QByteArray deployment = servedOn(
        defaultDeploymentFile()
            .replace("\nlauncher=wine", "\nlauncher=")
            .replace("\npublic_key=\"", "\npublic_key=\"" + sampleSigningKey(folder).publicKey().toLatin1()),
        port.value_or(samplePort));
    if (!setUpProgramFolder(folder, deployment))
        return;

    Database database(folder.databaseFile(), Deployment::load(folder.deploymentFile()).databasePassword);
    sql::Transaction transaction(database.connection());
    for (const SampleList &list : sampleLists())
        addList(database, folder, list);
    transaction.commit();
}

} // namespace tarvello::standin
