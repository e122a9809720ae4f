#include "faults/jobs.h"

#include "eod/currentquotesrun.h"
#include "metastock/securitywriter.h"
#include "runs/historyrun.h"
#include "shell/databasefile.h"
#include "support/environment.h"
#include "support/installation.h"

#include <QDir>

namespace tarvello::test {

namespace {

QStringList downloadDaily(Session &session)
{
    CurrentQuotesRun run(session.services, session.writers, RunKind::Manual, {});
    return await(run.download(session.services.lists.lists(ListStore::Filter::All)));
}

QStringList mergeHistory(Session &session)
{
    const DateRange dates{{2026, 6, 1}, {2026, 6, 12}};
    session.services.settings.noCurrentQuotes = true;
    HistoryRun run(session.services, session.writers, {});
    return await(run.download(session.services.lists.lists(ListStore::Filter::All), {.dates = dates}))
        .messages;
}

QStringList mergeHistoryWithCurrentQuotes(Session &session)
{
    const QList<SymbolList> lists = session.services.lists.lists(ListStore::Filter::All);
    HistoryRun history(session.services, session.writers, {});
    const HistoryRun::Result result =
        await(history.download(lists, {.dates = {{2026, 6, 1}, {2026, 6, 12}}}));
    QStringList messages = result.messages;
    if (result.downloadCurrent) {
        CurrentQuotesRun current(session.services, session.writers, RunKind::Manual, {});
        messages += await(current.download(lists));
    }
    return messages;
}

/// A list of three symbols: one whose days end last week, one that has today already, and one that has none.
void addStoredList(Session &session, const ExportTarget &target)
{
    Services &services = session.services;
    const auto day = [](int ofJune) { return HistoryDay{{2026, 6, ofJune}, "1", "3", "1", "2", "1"}; };

    ExportRun run(services, session.writers, RunKind::Historical, {});
    await(run.beginList(target));
    await(run.writeHistory({"BEHIND", "Behind", {day(10)}}));
    await(run.writeHistory({"AHEAD", "Ahead", {day(12), day(15)}}));
    await(run.endList(ListEnd::Completed));
    addList(services, exportFormatName(target.format), target, {"BEHIND", "AHEAD", "FRESH"});
}

Session &withKbf(Session &session)
{
    session.services.settings.exportKbf = true;
    session.services.settings.kbfFolder = session.folder("symbols");
    return session;
}

void prepareText(Session &session)
{
    addStoredList(withKbf(session), {ExportFormat::Ascii, session.folder("symbols"), ".ASC"});
}

void prepareMetaStock(Session &session)
{
    addStoredList(session, {.format = ExportFormat::MetastockEod, .folder = session.folder("metastock")});
}

void prepareSharedFiles(Session &session)
{
    for (const auto format : {ExportFormat::PrnAllSymbols, ExportFormat::Vision2000, ExportFormat::Excel})
        addList(session.services, exportFormatName(format), {format, session.folder("shared"), ".PRN"},
                {"BEHIND", "FRESH"});
}

/// Leaves a backup with one list, and a database with another and with room to spare.
void prepareDatabase(Session &session)
{
    Services &services = session.services;
    const int id = addList(services, "Backed up", {}, numberedCodes(200)).id;
    backUpDatabase(services.database, services.prompts, session.folder("backup"));
    services.lists.deleteList(id);
    services.database.connection().execute("DELETE FROM fondsen WHERE codeyahoo LIKE 'S%'");
    addList(services, "Later", {}, {"IBM"});
}

QStringList compact(Session &session)
{
    compactDatabase(session.services.database, session.services.prompts);
    return {};
}

QStringList backUp(Session &session)
{
    backUpDatabase(session.services.database, session.services.prompts, session.folder("backup"));
    return {};
}

QStringList restore(Session &session)
{
    restoreDatabase(session.services.database, session.services.prompts,
                    session.folder("backup") + "tarvellopro.tvl");
    return {};
}

} // namespace

FileJob historyWithCurrentQuotes()
{
    return {"HistoryWithCurrentQuotesIntoMetaStock", prepareMetaStock, mergeHistoryWithCurrentQuotes};
}

Session::Session(const paths::ProgramFolder &programFolder, Prompts &prompts)
    : services(programFolder, clock, prompts)
{
    initDatabase(services.database, prompts, services.settings);
    metaStock.vestrum.registerVestrum();
    SecurityWriter::addTo(writers, metaStock);
}

QString Session::folder(const QString &name) const
{
    const QString path = QDir::cleanPath(services.folder.file("../" + name));
    if (!files::folderExists(path))
        files::makeFolder(path);
    return paths::withSeparator(path);
}

QList<FileJob> fileJobs()
{
    return {
        {"DailyRun", prepareText, [](Session &session) { return downloadDaily(withKbf(session)); }},
        {"DailyRunIntoSharedFiles", prepareSharedFiles, downloadDaily},
        {"DailyRunIntoMetaStock", prepareMetaStock, downloadDaily},
        {"HistoryMerge", prepareText, [](Session &session) { return mergeHistory(withKbf(session)); }},
        {"HistoryMergeIntoMetaStock", prepareMetaStock, mergeHistory},
        {"Compaction", prepareDatabase, compact},
        {"Backup", prepareDatabase, backUp},
        {"Restore", prepareDatabase, restore},
    };
}

} // namespace tarvello::test
