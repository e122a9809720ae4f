#pragma once

#include "core/database.h"
#include "core/exportformat.h"
#include "core/prompts.h"

#include <QTime>

#include <optional>

namespace tarvello {

struct Schedule
{
    QTime start{8, 0};
    QTime stop{17, 30};
    QTime interval{0, 0}; ///< 00:00 is once a day
    bool skipWeekend = false;

    bool operator==(const Schedule &) const = default;
};

/// A time of day as the schedule stores and shows it, "hh:mm"; an unreadable part counts as 0.
QString timeText(QTime time);
QTime timeFromText(const QString &text);

/// A named group of symbols that is downloaded and exported together.
struct SymbolList
{
    int id = 0; ///< 0 until the list is stored
    QString name;
    ExportTarget target;
    QString connectionString;
    bool download = false; ///< ticked for the next manual or historical run
    bool scheduled = false;
    Schedule schedule;
};

struct ListMember
{
    QString code;
    QString name;
    QString type;
    QString market;
};

/// An end-of-day list as a download finds it.
struct ListToDownload
{
    SymbolList list;
    QList<ListMember> members;
};

/// Tables Lists and SymbolsPerList. An operation reports its own failure to the user, unless it says
/// otherwise.
class ListStore
{
public:
    enum class Filter { All, EndOfDay, Intraday, Scheduled };

    ListStore(Database &database, Prompts &prompts) : m_database(database), m_prompts(prompts) {}

    QList<SymbolList> lists(Filter filter);
    /// The same, but none when they could not be read: after Abort or Ignore, or when the box was not shown.
    std::optional<QList<SymbolList>> readLists(Filter filter);
    /// As lists(), but throws Error.
    QList<SymbolList> findLists(Filter filter);
    std::optional<SymbolList> getList(int id);

    /// As getList(), but throws Error.
    std::optional<SymbolList> findList(int id);

    /// The list's symbols that the database knows. Throws Error.
    QList<ListMember> members(int listId);
    /// The same, for an action of the user's: none after Abort or Ignore.
    std::optional<QList<ListMember>> readMembers(int listId);

    /// The end-of-day list as it is stored now, which the list editor may have changed since it was shown,
    /// with its symbols; none when it has been deleted, or made an intraday list. Throws Error.
    std::optional<ListToDownload> readForDownload(int id);

    /// Stores the name, target and connection string and replaces the members, all or nothing. A new list
    /// gets its id. Returns false after a failure, which is left to the caller to report, unless another
    /// program held the database.
    bool writeData(SymbolList &list, const QStringList &codes);

    /// Adds an empty list, ticked for download. Returns its id, or 0 after a failure.
    int createList(const QString &name, const ExportTarget &target);

    /// These four return whether the change was stored; after Abort or Ignore the user is told that it was
    /// not.
    bool deleteList(int id);

    /// True when the symbol is in the list afterwards. Reports nothing.
    bool insertIntoSymbolsPerLists(int listId, const QString &code);

    bool writeDataSchedule(int id, const Schedule &schedule);

    bool setDownloadScheduled(int id, bool scheduled);

    /// These two throw Error.
    void setDownload(int id, bool download);
    void clearDownloads();

    /// Stores a window's ticks, by list id.
    bool saveTicks(const QHash<int, bool> &ticks);

private:
    /// A change that the user asked for, whose other failures show the box of `procedure`.
    bool store(const QString &procedure, const std::function<void()> &change);
    QList<SymbolList> select(const QByteArray &condition, sql::Parameters parameters = {});
    void reportMissingList();

    Database &m_database;
    Prompts &m_prompts;
};

} // namespace tarvello
