#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <iterator>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvello {
class Error;
}

/// A thin layer over SQLCipher. Every failure throws Error.
namespace tarvello::sql {

class Connection;

/// The values of a statement's "?" marks: texts, whole numbers, truth values, doubles, or QVariant() for
/// NULL.
using Parameters = std::initializer_list<QVariant>;

/// The row at which a query stands. Columns count from 0; NULL reads as the empty text or 0.
class Row
{
public:
    bool isNull(int column) const;
    QString text(int column) const;
    int integer(int column) const;
    double real(int column) const;

private:
    friend class Query;
    sqlite3_stmt *m_statement = nullptr;
};

/// The rows of a statement, read once from first to last: `for (const sql::Row &row : query)`.
/// Do not keep one across a co_await; the database may be closed meanwhile.
class Query
{
public:
    class Iterator
    {
    public:
        // NOLINTNEXTLINE(clang-analyzer-core.uninitialized.UndefReturn): blind to a null query being the end
        const Row &operator*() const { return m_query->m_row; }
        Iterator &operator++();
        bool operator==(std::default_sentinel_t) const { return !m_query; }

    private:
        friend class Query;
        Query *m_query = nullptr;
    };

    ~Query();
    Q_DISABLE_COPY_MOVE(Query)

    /// Moves to the next row and returns it; null after the last.
    const Row *next();

    Iterator begin();
    std::default_sentinel_t end() const { return {}; }

private:
    friend class Connection;
    Query(Connection &connection, QByteArray statement);
    Query(Connection &connection, QByteArray statement, Parameters parameters);
    void bind(int index, const QVariant &value);

    Connection &m_connection;
    QByteArray m_text;
    Row m_row;
};

class Connection
{
public:
    enum class Mode { Existing, ReadOnly, Create };

    /// Another program may hold the file for a while. Statements wait this long for it in all: once a wait
    /// has run out, the next statements fail at once, until one gets through. So steps that run one after
    /// another on the window's thread keep it waiting once, not once each.
    static constexpr std::chrono::milliseconds defaultBusyWait{5000};

    /// With an empty password the file is not encrypted. A wrong one shows only at the first statement.
    Connection(const QString &path, const QString &password, Mode mode = Mode::Existing,
               std::chrono::milliseconds busyWait = defaultBusyWait);
    ~Connection();
    Q_DISABLE_COPY_MOVE(Connection)

    /// Statements are prepared once and kept, so their text must never hold outside input.
    Query query(const QByteArray &statement, Parameters parameters = {});

    /// Returns the number of rows changed.
    int execute(const QByteArray &statement, Parameters parameters = {});

    /// Runs several statements without parameters.
    void executeScript(const QByteArray &script);

    /// The first column of every row.
    QStringList texts(const QByteArray &statement, Parameters parameters = {});

    bool hasColumn(const QByteArray &table, const QString &column);
    int lastInsertedId() const;

    void setBusyWait(std::chrono::milliseconds wait) { m_busyWait = wait; }

    /// The next statement waits for another program in full again, as the user asked to try again.
    void waitAnew() { m_busyWaitSpent = false; }

    /// For one action of the user's: while on, a wait that has run out is not begun again when a statement
    /// gets through, as one that meets no lock does, but only by waitAnew(). So the action waits once, and
    /// then asks, however many of its steps meet the other program.
    void setWaitingOnce(bool once) { m_waitingOnce = once; }

    /// Runs `step` with statements that fail at once while another program holds the file. Afterwards they
    /// wait as they would have.
    void withoutWaiting(const std::function<void()> &step);

    /// Replaces the content of `destination` with this database's, page by page through the engine and under
    /// its locks: what was committed here when the copy began, put into `destination` as one transaction, so
    /// that another program that has either open goes on safely. An encrypted one needs the same password.
    void copyInto(Connection &destination);

private:
    friend class Query;
    friend class Transaction;
    static int waitWhileBusy(void *connection, int count);
    void check(int result);
    /// A statement got through: the next one that meets another program waits for it again.
    void gotThrough();

    sqlite3 *m_handle = nullptr;
    QMultiHash<QByteArray, sqlite3_stmt *> m_idleStatements;
    std::chrono::milliseconds m_busyWait;
    std::chrono::steady_clock::time_point m_busySince;
    bool m_busyWaitSpent = false;
    bool m_waitingOnce = false;
};

/// The Error of a statement that another program kept out: "Another program holds the database ...".
bool isBusy(const Error &error);

/// The Error of a write that the engine refused as one to a read-only database.
bool isReadOnly(const Error &error);

/// For changes only, since it takes the write lock: a read needs no transaction, and should take none,
/// for another program may hold that lock for a while. Undoes its changes unless it is committed.
/// Transactions nest; none may stay open across a co_await. The outermost one takes the write lock at
/// once, waiting for another program to let go of it.
class Transaction
{
public:
    explicit Transaction(Connection &connection);
    ~Transaction();
    Q_DISABLE_COPY_MOVE(Transaction)

    void commit();

private:
    Connection &m_connection;
    bool m_outermost = false;
    bool m_committed = false;
};

/// True for letters and digits that begin with a letter: the only outside text that may name a column.
bool isPlainIdentifier(QStringView text);

} // namespace tarvello::sql
