#include "wizard/listbuilder.h"

#include "core/text.h"
#include "platform/codepage.h"
#include "platform/files.h"

namespace tarvello {

QList<NamedSymbol> marketSymbols(const QByteArray &marketFile)
{
    // Each line by itself, because a file with CR LF may have lines with LF alone, where files were joined.
    QList<NamedSymbol> symbols;
    for (const QByteArrayView line : splitLines(marketFile)) {
        const QStringList fields = fromWindows1252(line).split(u',');
        if (fields.size() >= 2 && !fields.first().trimmed().isEmpty())
            symbols += NamedSymbol{fields.at(0), fields.at(1).left(longestStoredName)};
    }
    return symbols;
}

ListBuilder::ListBuilder(Services &services, const Vestrum &vestrum, WizardState &state, ChosenMarket &chosen)
    : m_services(services)
    , m_vestrum(vestrum)
    , m_state(state)
    , m_chosen(chosen)
{}

Task<> ListBuilder::createMarketLists(QByteArray marketFile)
{
    const QList<NamedSymbol> symbols = marketSymbols(marketFile);
    if (m_state.metastockVersion)
        m_services.settingsStore.writeNumber("metaversion", m_state.metastockVersion->folderLimit);
    makeTarget();
    if (m_state.isMetastockChosen())
        preparePlacer(symbols.size());
    if (m_placer)
        co_await m_placer->survey();

    // A transaction for each slice of time.
    TimeSlice slice;
    for (qsizetype number = 0; number < symbols.size();) {
        co_await slice;
        std::optional<sql::Transaction> transaction;
        m_services.database.attempt(m_services.prompts,
                                    [&] { transaction.emplace(m_services.database.connection()); });
        do {
            addSymbol(symbols.at(number), number);
        } while (++number < symbols.size() && slice.await_ready());
        if (!transaction || m_services.database.attempt(m_services.prompts, [&] {
                transaction->commit();
            }) != StepResult::Done)
            m_chosen.listFailed = true;
    }

    if (m_placer) {
        for (const QString &code : co_await m_placer->save())
            m_chosen.failedSecurities.insert(code);
        m_placer.reset();
    }
    emit detailChanged({});
}

void ListBuilder::makeTarget()
{
    const WizardFormat &format = *m_state.format;
    QString folder = presetFolder(format.preset, m_state.baseFolder);
    folder = format.hasSymbolFiles ? folder + m_chosen.market->folderName() : paths::withoutSeparator(folder);
    m_chosen.target = {format.format, folder, format.extension.toString()};
    if (!folder.isEmpty())
        tryQuietly([&folder] { files::makeFolder(paths::resolve(folder)); });
    listOf(folder);
}

void ListBuilder::preparePlacer(qsizetype symbolCount)
{
    const int limit =
        (m_state.metastockVersion ? *m_state.metastockVersion : defaultMetastockVersion()).folderLimit;
    try {
        m_placer.emplace(m_vestrum.library(), m_chosen.target.folder, limit, symbolCount > limit);
    } catch (const Error &error) {
        m_services.prompts.inform(error.description());
    }
}

void ListBuilder::addSymbol(const NamedSymbol &symbol, qsizetype number)
{
    NamedSymbol stored = symbol;
    tryQuietly(
        [&] { m_services.symbols.addFromMarketFile(stored.code, stored.name, m_chosen.market->marketId); });
    tryQuietly([&] {
        if (const std::optional<StoredSymbol> found = m_services.symbols.find(stored.code))
            stored = {found->code, found->name};
    });
    m_chosen.symbols += stored;
    emit detailChanged("Adding symbol " + QString::number(number));

    const QString folder =
        m_state.isMetastockChosen() ? placeSecurity({stored.code, symbol.name}) : m_chosen.target.folder;
    if (const int listId = listOf(folder))
        m_services.lists.insertIntoSymbolsPerLists(listId, stored.code);
}

QString ListBuilder::placeSecurity(const NamedSymbol &symbol)
{
    using Outcome = SecurityPlacer::Outcome;
    emit detailChanged("Creating security " + symbol.code);
    const auto [folder, outcome] = m_placer
                                       ? m_placer->place(symbol)
                                       : SecurityPlacer::Placement{m_chosen.target.folder, Outcome::Failed};
    if (outcome == Outcome::Found)
        m_chosen.earlierSecurities.insert(symbol.code);
    else if (outcome == Outcome::Failed)
        m_chosen.failedSecurities.insert(symbol.code);
    return folder;
}

int ListBuilder::listOf(const QString &folder)
{
    if (const auto known = m_lists.constFind(folder); known != m_lists.cend())
        return *known;

    ExportTarget target = m_chosen.target;
    target.folder = folder;
    const int id = m_services.lists.createList(m_chosen.market->name.toString(), target);
    m_lists.insert(folder, id);
    if (id != 0)
        m_chosen.listIds += id;
    if (!folder.isEmpty() && files::folderExists(paths::resolve(folder)))
        m_state.foldersMade += folder;
    return id;
}

} // namespace tarvello
