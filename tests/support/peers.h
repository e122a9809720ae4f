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
    /// As run(), for a statement that must succeed.
    void execute(const QString &statement);
    /// Runs it after a pause, while this program goes on; its answer is left for answer().
    void runLater(std::chrono::milliseconds pause, const QString &statement);
    /// The answer to the oldest statement whose answer was not read yet.
    QString answer();
    /// Ends it as a crash would, in the middle of whatever it does.
    void kill() { m_process.stop(); }

    /// Begins a transaction with `rows` new symbols of 200 characters, as `begin` ("BEGIN", "BEGIN
    /// IMMEDIATE") would, and with room for two pages in its cache, so that more than a few rows reach the
    /// file before they are committed.
    void beginInsert(const QString &begin, int rows);

private:
    Daemon m_process;
};

/// Another program that holds the database, as a user's own script would, until it lets go. IMMEDIATE keeps
/// out other writers; EXCLUSIVE keeps out readers too; SHARED is a reader's, which keeps out the end of a
/// write; PENDING is a reader's with a second connection waiting for it in BEGIN EXCLUSIVE, which keeps out
/// new readers and every writer; WAL is a writer's in a database that it has put in write-ahead mode, which
/// readers pass, and leaves the database in that mode; HOT is a writer killed in the middle of its change,
/// whose journal the next reader plays back, and then holds nothing.
class HoldingProgram
{
public:
    static constexpr const char *kinds[] = {"SHARED", "IMMEDIATE", "PENDING", "EXCLUSIVE", "HOT", "WAL"};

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
    std::optional<SqlitePeer> m_waiter; ///< of PENDING
    bool m_holding = true;
};

} // namespace tarvello::test
