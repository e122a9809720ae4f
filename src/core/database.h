#pragma once

#include "platform/sql.h"

#include <memory>

namespace tarvello {

/// The local database, tarvellopro.tvl.
class Database
{
public:
    /// Throws Error when the file is missing, damaged, not ours or keyed otherwise; it is left untouched.
    Database(QString path, QString password);

    /// Makes a new database file from the schema. It appears whole or not at all, and never over another.
    static void create(const QString &path, const QString &password);

    /// Throws Error unless the database is intact and has this program's tables.
    static void verify(sql::Connection &connection);

    const QString &path() const { return m_path; }
    const QString &password() const { return m_password; }

    /// Ask for it anew in every operation: maintenance closes and reopens it. Throws Error while closed.
    sql::Connection &connection();

    void open();
    void close() { m_connection.reset(); }

    /// How long statements wait in all for another program that holds the file (see sql::Connection).
    void setBusyWait(std::chrono::milliseconds wait);

    /// Writes a compacted copy under the same password to `destination`, which must not exist.
    void compactDatabase(const QString &destination);

private:
    QString m_path;
    QString m_password;
    std::chrono::milliseconds m_busyWait = sql::Connection::defaultBusyWait;
    std::unique_ptr<sql::Connection> m_connection;
};

/// Names, types and market names are stored with a double quote for each apostrophe.
QString storedText(QString text);

} // namespace tarvello
