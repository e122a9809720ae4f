#pragma once

#include "core/prompts.h"
#include "platform/sql.h"

#include <memory>

namespace tarvello {

/// The local database, tarvellopro.tvl.
class Database
{
public:
    /// Throws Error when the file is missing, damaged, not ours or keyed otherwise; it is left untouched. One
    /// that another program holds is not waited for here, but checked at its first use, which waits for it.
    Database(QString path, QString password);

    /// Makes a new database file from the schema. It appears whole or not at all, and never over another.
    static void create(const QString &path, const QString &password);

    /// Throws Error unless the database is intact and has this program's tables; its words name `path`.
    static void verify(sql::Connection &connection, const QString &path);

    const QString &path() const { return m_path; }
    const QString &password() const { return m_password; }

    /// Ask for it anew in every operation. Throws Error while closed, or while it could not be checked yet.
    sql::Connection &connection();

    void open();
    void close() { m_connection.reset(); }

    /// How long statements wait in all for another program that holds the file (see sql::Connection).
    void setBusyWait(std::chrono::milliseconds wait);

    /// Compacts it in place, and rebuilds its indexes from their tables. The engine copies it and puts the
    /// copy back under a lock that keeps every other program out, so nothing of theirs is lost or undone.
    void compact();

    /// As tarvello::attempt(), for a step that uses the database: after Retry it waits for another program
    /// that holds the database as the first try did.
    StepResult attempt(Prompts &prompts, const std::function<void()> &step);

    /// For housekeeping that nobody asked for: a step that another program keeps out fails at once and in
    /// silence, without holding up the windows; the next step waits for it as it would have. True when the
    /// step did not fail.
    bool tryQuietly(const std::function<void()> &step);

    /// Runs a step, and when another program holds the database, goes on as attempt(). Other failures are
    /// thrown.
    StepResult attemptWhileHeld(Prompts &prompts, const std::function<void()> &step);

    /// As tarvello::runProcedure(), but when another program holds the database the user is told so, and
    /// may try again (attempt()). True when it did not fail.
    bool runProcedure(Prompts &prompts, const QString &procedure, const std::function<void()> &work);

    /// For the ending, which nobody is there to answer: from now on a wait for another program that has run
    /// out is not begun again, so that the ending waits once in all, and each later step that meets the
    /// other program fails at once and is asked about, so that what it leaves undone is told.
    void waitNoMoreThanOnce();

    /// An action that asks once is on (an AskingOnce lives), or a box about another program's hold is up.
    bool isActing() const { return m_actionDepth > 0 || m_asking; }

    /// While one lives, a database that another program holds is waited for once and asked about once: after
    /// the user has answered Ignore or Abort, the steps that meet it go on without it, as after Ignore, and
    /// so do those that meet it while the box is up. It begins with a wait in full, whatever an earlier
    /// action met. For the start, whose windows would otherwise ask one after another, and for work on the
    /// whole file.
    class AskingOnce
    {
    public:
        /// One within another, as the daily run that a history run starts, is part of the outer action.
        explicit AskingOnce(Database &database) : m_database(database)
        {
            if (m_database.m_actionDepth++ == 0)
                m_database.beginAction(true);
        }
        ~AskingOnce()
        {
            if (--m_database.m_actionDepth == 0)
                m_database.beginAction(false);
        }
        Q_DISABLE_COPY_MOVE(AskingOnce)

    private:
        Database &m_database;
    };

private:
    enum class Asking { OfEveryFailure, WhileHeld };
    StepResult attempt(Prompts &prompts, const std::function<void()> &step, Asking asking);
    void beginAction(bool askingOnce);

    QString m_path;
    QString m_password;
    std::chrono::milliseconds m_busyWait = sql::Connection::defaultBusyWait;
    std::unique_ptr<sql::Connection> m_connection;
    bool m_checked = false;
    int m_actionDepth = 0; ///< of the AskingOnce that live
    bool m_askingOnce = false;
    bool m_goingOnWithout = false;
    bool m_asking = false; ///< a box about another program's hold is up
    bool m_waitingNoMore = false;
};

/// Names, types and market names are stored with a double quote for each apostrophe.
QString storedText(QString text);

} // namespace tarvello
