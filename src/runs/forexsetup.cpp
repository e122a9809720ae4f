#include "runs/forexsetup.h"

#include "core/text.h"
#include "platform/codepage.h"
#include "platform/error.h"
#include "platform/files.h"

namespace tarvello {

namespace {

constexpr PriceRule rules[] = {PriceRule::Bid, PriceRule::Ask, PriceRule::Mean};

QString flagKeyOf(PriceRule rule)
{
    return QString("ltrade%1").arg(qToUnderlying(rule) - 1);
}

void addPairs(Database &database, const QStringList &symbols)
{
    sql::Transaction transaction(database.connection());
    for (const QString &symbol : symbols)
        ForexPairs(database).addSymbol(symbol);
    transaction.commit();
}

} // namespace

ForexSettings ForexSettings::load(SettingsStore &store)
{
    ForexSettings settings{.folder = store.readSetting("mfolder", "c:\\forex"),
                           .exportOnConnect = store.readFlag("exportforex", false)};

    // The rule is stored twice: as a flag for each, and as a number that overrules them.
    for (const PriceRule rule : rules) {
        if (store.readFlag(flagKeyOf(rule), rule == PriceRule::Mean))
            settings.rule = rule;
    }
    const auto numbered = PriceRule(store.readNumber("bid", qToUnderlying(PriceRule::Ask)));
    if (std::ranges::count(rules, numbered) > 0)
        settings.rule = numbered;
    return settings;
}

void ForexSettings::save(SettingsStore &store, const ForexSettings &shown) const
{
    if (folder != shown.folder)
        store.writeSetting("mfolder", folder);
    if (rule != shown.rule) {
        for (const PriceRule each : rules)
            store.writeFlag(flagKeyOf(each), each == rule);
        store.writeNumber("bid", qToUnderlying(rule));
    }
    if (exportOnConnect != shown.exportOnConnect)
        store.writeFlag("exportforex", exportOnConnect);
}

void addDefaultPairs(Database &database)
{
    addPairs(database,
             {"AUDCAD", "AUDJPY", "AUDNZD", "AUDUSD", "CADCHF", "CHFJPY", "EURAUD", "EURCAD", "EURCHF",
              "EURGBP", "EURJPY", "EURUSD", "GBPCAD", "GBPCHF", "GBPUSD", "GBPJPY", "NZDJPY", "NZDUSD",
              "USDCAD", "USDCHF", "USDJPY", "USDNOK", "USDMXN", "USDSEK", "USDZAR"});
}

void addPairsOfSetFile(Database &database, const QString &path)
{
    const QByteArray content = files::read(path);
    if (content.isEmpty())
        throw Error(Error::BadFileFormat, path + " is empty");

    QStringList symbols;
    for (const QByteArrayView line : splitLines(content)) {
        if (const QString symbol = fromWindows1252(line).trimmed(); symbol.size() > 3)
            symbols += symbol.toUpper();
    }
    addPairs(database, symbols);
}

} // namespace tarvello
