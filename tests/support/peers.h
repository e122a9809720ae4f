#pragma once

#include <QProcess>
#include <QTemporaryDir>

#include <chrono>
#include <optional>

/// Real servers, each for one test. A failure throws, failing the test.
namespace tarvello::test {

/// A server's process. It ends with this object, or with the test if that crashes.
class Daemon : public QProcess
{
public:
    explicit Daemon(QObject *parent = nullptr);
    ~Daemon() override { stop(); }

    void stop();
};

/// MariaDB on a free loopback port, with an empty database "quotes" and an account for it.
class MariaDbServer
{
public:
    static constexpr char user[] = "tráder;";
    static constexpr char password[] = "s3cret}; {=PORT=1;é}";

    MariaDbServer();

    int port() const { return m_port; }
    void start();
    void stop() { m_daemon.stop(); }

    /// Runs statements with the server's own client. Returns the rows, the cells of each joined by "|".
    QStringList query(const QString &statements);
    void createTable(const QString &name);

private:
    QString socket() const { return m_folder.filePath("socket"); }
    QStringList serverOptions() const;

    QTemporaryDir m_folder;
    int m_port = 0;
    Daemon m_daemon;
};

/// Gives this process a session bus with an unlocked keyring. They last as long as the application object,
/// because the keyring's client library ends a process whose bus has gone.
void startKeyring();

/// Another program on an unencrypted database: Python's own SQLite, which runs the statements that it is
/// given one at a time, BEGIN and COMMIT included. It waits for a lock as long as it is told: not at all,
/// unless told otherwise.
class SqlitePeer
{
public:
    explicit SqlitePeer(const QString &database, std::chrono::seconds lockWait = {});

    /// The first column of the rows, one a line; "ok" for a statement without rows, or the engine's
    /// complaint.
    QString run(const QString &statement);
    /// The answer to a statement that runLater() gave.
    QString answer();
    /// As run(), for a statement that must succeed.
    void execute(const QString &statement);
    /// Runs it after a pause, while this program goes on; its answer is not read.
    void runLater(std::chrono::milliseconds pause, const QString &statement);

    /// Begins a transaction with `rows` new symbols of 200 characters, as `begin` ("BEGIN", "BEGIN
    /// IMMEDIATE") would, and with room for two pages in its cache, so that more than a few rows reach the
    /// file before they are committed.
    void beginInsert(const QString &begin, int rows);

    /// Ends the process with SIGKILL, whatever it is doing, as a crash would.
    void kill() { m_process.stop(); }

private:
    Daemon m_process;
};

/// Another program that holds the database, as a user's own script would, until it lets go. IMMEDIATE keeps
/// out other writers; EXCLUSIVE keeps out readers too; SHARED is a reader's, which keeps out the end of a
/// write. PENDING is a reader's and a second connection's that waits behind it in BEGIN EXCLUSIVE, which
/// keeps out new readers too. WAL turns the file to write-ahead mode, where a writer (IMMEDIATE) keeps out
/// writers only; the file stays in that mode. HOT JOURNAL holds nothing: a writer was killed in the middle of
/// a change, and left its journal, which the next reader rolls back.
class HoldingProgram
{
public:
    /// Returns once it holds the database.
    HoldingProgram(const QString &path, const QByteArray &lock);
    ~HoldingProgram() { letGo(); }
    Q_DISABLE_COPY_MOVE(HoldingProgram)

    /// Undoes its change.
    void letGo();
    /// Lets go after a pause, while this program goes on: for a wait that is meant to see it let go.
    void letGoAfter(std::chrono::milliseconds pause);

private:
    SqlitePeer m_peer;
    std::optional<SqlitePeer> m_waiting; ///< in BEGIN EXCLUSIVE, for PENDING
    bool m_holding = true;
};

} // namespace tarvello::test
