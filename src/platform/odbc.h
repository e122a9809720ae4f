#pragma once

#include "platform/async.h"
#include "platform/error.h"

#include <QList>

#include <map>
#include <memory>

/// A thin layer over ODBC, for writing to a database server.
namespace tarvello::odbc {

/// What every call throws when it fails. Its number is Error::Database plus the server's own.
class Failure : public Error
{
public:
    Failure(QByteArray state, int serverCode, const QString &description);

    /// The server was reached, but does not let the account in, or not into that database.
    bool isRefusal() const { return m_state == "28000" || m_state == "42000"; }

    /// The server has undone the whole transaction, not only the statement.
    bool isRollback() const { return m_state.startsWith("40"); }

private:
    QByteArray m_state;
};

/// The keys and values of a connection text. The values are escaped; empty ones are left out.
using Attributes = QList<std::pair<QByteArray, QString>>;

/// A connection whose changes count only from commit() on; those that are left at its end are undone.
class Connection
{
public:
    /// Keeps the event loop running while it waits for the server, which takes long when that is not there.
    static Task<std::unique_ptr<Connection>> open(Attributes attributes);

    ~Connection();
    Q_DISABLE_COPY_MOVE(Connection)

    /// Returns the number of rows affected. The parameters are texts in UTF-8. Statements are prepared once
    /// and kept, so their text must never hold outside input.
    qint64 execute(const QByteArray &statement, const QByteArrayList &parameters = {});

    void commit();
    void rollBack();

    /// Asks the server.
    bool isAlive();

private:
    /// Frees one of ODBC's handles.
    struct Release
    {
        short kind;
        void operator()(void *handle) const;
    };
    using Handle = std::unique_ptr<void, Release>;

    explicit Connection(const Attributes &attributes);
    static Handle allocate(short kind, const Handle &parent);
    static void check(int result, const Handle &handle);
    const Handle &prepared(const QByteArray &statement);

    Handle m_environment;
    Handle m_connection;
    std::map<QByteArray, Handle> m_statements;
};

} // namespace tarvello::odbc
