#include "core/liststore.h"

#include "core/text.h"
#include "platform/paths.h"

namespace tarvello {

namespace {

constexpr char insertMember[] = "INSERT OR IGNORE INTO SymbolsPerList (listID, codeyahoo) VALUES (?, ?)";

/// A download may have changed a ticker since the members were read. Under its old code the symbol would be
/// gone from the list.
constexpr char followChangedTickers[] =
    "UPDATE OR REPLACE SymbolsPerList"
    " SET codeyahoo = (SELECT newticker FROM newtickers WHERE oldticker = SymbolsPerList.codeyahoo)"
    " WHERE listID = ? AND codeyahoo IN (SELECT oldticker FROM newtickers)"
    " AND NOT EXISTS (SELECT 1 FROM fondsen WHERE fondsen.codeyahoo = SymbolsPerList.codeyahoo)";

QString storedFolder(const ExportTarget &target)
{
    return isMetastock(target.format) ? target.folder : paths::withSeparator(target.folder);
}

} // namespace

QString timeText(QTime time)
{
    return time.toString(u"hh:mm");
}

QTime timeFromText(const QString &text)
{
    return {std::clamp(leadingInteger(text.left(2)), 0, 23),
            std::clamp(leadingInteger(text.right(2)), 0, 59)};
}

QList<SymbolList> ListStore::select(const QByteArray &condition, sql::Parameters parameters)
{
    const QByteArray statement =
        "SELECT ListID, Listname, formatID, folder, extension, oi, connectionstring, "
        "download, schedule, start, stop, interval, weekend FROM Lists WHERE "
        + condition;
    QList<SymbolList> result;
    for (const sql::Row &row : m_database.connection().query(statement, parameters)) {
        result += SymbolList{
            .id = row.integer(0),
            .name = row.text(1),
            .target = {ExportFormat(row.integer(2)), row.text(3), row.text(4), row.integer(5) == 1},
            .connectionString = row.text(6),
            .download = row.integer(7) != 0,
            .scheduled = row.integer(8) == 1,
            .schedule = {timeFromText(row.text(9)), timeFromText(row.text(10)), timeFromText(row.text(11)),
                         row.integer(12) != 0},
        };
    }
    return result;
}

QList<SymbolList> ListStore::lists(Filter filter)
{
    return readLists(filter).value_or(QList<SymbolList>());
}

std::optional<QList<SymbolList>> ListStore::readLists(Filter filter)
{
    std::optional<QList<SymbolList>> result;
    m_database.runProcedure(m_prompts, "fillListview of Class Module clsList",
                            [&] { result = findLists(filter); });
    return result;
}

QList<SymbolList> ListStore::findLists(Filter filter)
{
    const int intraday = qToUnderlying(ExportFormat::MetastockIntraday);
    switch (filter) {
    case Filter::All:
        return select("1");
    case Filter::EndOfDay:
        return select("formatID <> ?", {intraday});
    case Filter::Intraday:
        return select("formatID = ?", {intraday});
    case Filter::Scheduled:
        return select("schedule = 1");
    }
    return {};
}

std::optional<SymbolList> ListStore::getList(int id)
{
    std::optional<SymbolList> list;
    m_database.runProcedure(m_prompts, "getList of Class Module clsList", [&] { list = findList(id); });
    return list;
}

std::optional<SymbolList> ListStore::findList(int id)
{
    const QList<SymbolList> found = select("ListID = ?", {id});
    return found.isEmpty() ? std::nullopt : std::optional(found.first());
}

QList<ListMember> ListStore::members(int listId)
{
    QList<ListMember> result;
    for (const sql::Row &row : m_database.connection().query(
             "SELECT codeyahoo, naamyahoo, typeyahoo, market FROM query2 WHERE listID = ?", {listId}))
        result += ListMember{row.text(0), row.text(1), row.text(2), row.text(3)};
    return result;
}

std::optional<QList<ListMember>> ListStore::readMembers(int listId)
{
    std::optional<QList<ListMember>> result;
    m_database.attempt(m_prompts, [&] { result = members(listId); });
    return result;
}

std::optional<ListToDownload> ListStore::readForDownload(int id)
{
    std::optional<SymbolList> list = findList(id);
    if (!list || list->target.format == ExportFormat::MetastockIntraday)
        return std::nullopt;
    return ListToDownload{std::move(*list), members(id)};
}

bool ListStore::writeData(SymbolList &list, const QStringList &codes)
{
    const QString folder = storedFolder(list.target);
    int id = 0;
    bool exists = true;
    bool succeeded = false;
    const auto write = [&] {
        // A try that failed was rolled back, the id of its new row too.
        id = list.id;
        exists = true;
        sql::Connection &db = m_database.connection();
        sql::Transaction transaction(db);
        if (id == 0) {
            db.execute("INSERT INTO Lists DEFAULT VALUES");
            id = db.lastInsertedId();
        }
        exists = db.execute("UPDATE Lists SET Listname = ?, formatID = ?, folder = ?, extension = ?, oi = ?, "
                            "connectionstring = ? WHERE ListID = ?",
                            {list.name, qToUnderlying(list.target.format), folder, list.target.extension,
                             list.target.openInterest, list.connectionString, id})
                 > 0;
        if (!exists)
            return;
        db.execute("DELETE FROM SymbolsPerList WHERE listID = ?", {id});
        for (const QString &code : codes)
            db.execute(insertMember, {id, code});
        db.execute(followChangedTickers, {id});
        transaction.commit();
    };
    tryQuietly([&] { succeeded = m_database.attemptWhileHeld(m_prompts, write) == StepResult::Done; });

    if (!exists)
        reportMissingList();
    if (!succeeded || !exists)
        return false;
    list.id = id;
    list.target.folder = folder;
    return true;
}

int ListStore::createList(const QString &name, const ExportTarget &target)
{
    int id = 0;
    m_database.runProcedure(m_prompts, "createlist of Class Module clsLists", [&] {
        sql::Connection &db = m_database.connection();
        db.execute("INSERT INTO Lists (Listname, formatID, folder, extension, oi, download) VALUES (?, ?, ?, "
                   "?, ?, 1)",
                   {QString(name).replace("&&", "&"), qToUnderlying(target.format), storedFolder(target),
                    target.extension, target.openInterest});
        id = db.lastInsertedId();
    });
    return id;
}

bool ListStore::deleteList(int id)
{
    return store("deleteList of Class Module clsList", [&] {
        sql::Connection &db = m_database.connection();
        sql::Transaction transaction(db);
        db.execute("DELETE FROM Lists WHERE ListID = ?", {id});
        db.execute("DELETE FROM SymbolsPerList WHERE listID = ?", {id});
        transaction.commit();
    });
}

bool ListStore::insertIntoSymbolsPerLists(int listId, const QString &code)
{
    return tryQuietly([&] { m_database.connection().execute(insertMember, {listId, code}); });
}

bool ListStore::writeDataSchedule(int id, const Schedule &schedule)
{
    if (id == 0)
        return false;
    return store("writeDataSchedule of Class Module clsLists", [&] {
        const int changed = m_database.connection().execute(
            "UPDATE Lists SET start = ?, stop = ?, interval = ?, weekend = ? WHERE ListID = ?",
            {timeText(schedule.start), timeText(schedule.stop), timeText(schedule.interval),
             schedule.skipWeekend, id});
        if (changed == 0)
            reportMissingList();
    });
}

bool ListStore::setDownloadScheduled(int id, bool scheduled)
{
    return storedOrSaid(m_prompts, m_database.attempt(m_prompts, [&] {
        m_database.connection().execute("UPDATE Lists SET schedule = ? WHERE ListID = ?", {scheduled, id});
    }));
}

void ListStore::setDownload(int id, bool download)
{
    m_database.connection().execute("UPDATE Lists SET download = ? WHERE ListID = ?", {download, id});
}

void ListStore::clearDownloads()
{
    m_database.connection().execute("UPDATE Lists SET download = 0");
}

bool ListStore::saveTicks(const QHash<int, bool> &ticks)
{
    return store("writeData of Class Module objList", [&] {
        sql::Transaction transaction(m_database.connection());
        for (const auto [id, ticked] : ticks.asKeyValueRange())
            setDownload(id, ticked);
        transaction.commit();
    });
}

bool ListStore::store(const QString &procedure, const std::function<void()> &change)
{
    bool stored = false;
    runProcedure(m_prompts, procedure,
                 [&] { stored = storedOrSaid(m_prompts, m_database.attemptWhileHeld(m_prompts, change)); });
    return stored;
}

void ListStore::reportMissingList()
{
    m_prompts.inform("Database corrupt please choose compact/repair");
}

} // namespace tarvello
