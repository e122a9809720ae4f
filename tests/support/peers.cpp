#include "support/peers.h"

#include "support/environment.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTcpServer>

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace tarvello::test {

namespace {

QString outputOf(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(90'000) || process.exitCode() != 0)
        throw std::runtime_error(program.toStdString()
                                 + " failed: " + process.readAllStandardError().toStdString());
    return QString::fromUtf8(process.readAllStandardOutput());
}

int freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return probe.serverPort();
}

} // namespace

Daemon::Daemon(QObject *parent) : QProcess(parent)
{
    setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

void Daemon::stop()
{
    kill();
    waitForFinished();
}

MariaDbServer::MariaDbServer()
{
    outputOf("mariadb-install-db", serverOptions()
                                       << "--auth-root-authentication-method=normal" << "--skip-test-db");
    m_port = freePort();
    start();
    outputOf("mariadb", {"--no-defaults", "--socket=" + socket(), "--user=root",
                         "--execute=CREATE DATABASE quotes CHARACTER SET utf8mb4"});
    query(QString("GRANT SELECT, INSERT, UPDATE ON quotes.* TO '%1'@'%' IDENTIFIED BY '%2'")
              .arg(QString(user), QString(password)));
}

QStringList MariaDbServer::serverOptions() const
{
    // Servers that share a temporary folder delete each other's files.
    QStringList options{"--no-defaults",
                        "--datadir=" + m_folder.filePath("data"),
                        "--tmpdir=" + m_folder.path(),
                        "--skip-name-resolve",
                        "--innodb-log-file-size=8M",
                        "--innodb-buffer-pool-size=32M"};
    if (::geteuid() == 0)
        options += "--user=root";
    return options;
}

void MariaDbServer::start()
{
    m_daemon.start("/usr/sbin/mariadbd", serverOptions()
                                             << "--bind-address=127.0.0.1" << QString("--port=%1").arg(m_port)
                                             << "--socket=" + socket());
    QByteArray said;
    waitUntil([&] {
        said += m_daemon.readAllStandardError();
        if (m_daemon.state() == QProcess::NotRunning)
            throw std::runtime_error("MariaDB did not start: " + said.toStdString());
        return said.contains("ready for connections");
    });
}

QStringList MariaDbServer::query(const QString &statements)
{
    return outputOf("mariadb",
                    {"--no-defaults", "--socket=" + socket(), "--user=root", "--batch", "--skip-column-names",
                     "--default-character-set=utf8mb4", "--execute=" + statements, "quotes"})
        .replace(u'\t', u'|')
        .split(u'\n', Qt::SkipEmptyParts);
}

void MariaDbServer::createTable(const QString &name)
{
    // No unique key, so that a day written twice would show.
    query("CREATE TABLE " + name
          + " (code VARCHAR(20), date INT, open DOUBLE, high DOUBLE, low DOUBLE, close DOUBLE, volume "
            "BIGINT, KEY (code, date))");
}

void startKeyring()
{
    auto *bus = new Daemon(qApp);
    auto *keyring = new Daemon(qApp);
    bus->start("dbus-daemon", {"--session", "--nofork", "--print-address",
                               "--address=" + qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS")});
    waitUntil([bus] { return bus->canReadLine(); });
    keyring->start("gnome-keyring-daemon", {"--foreground", "--unlock", "--components=secrets"});
    keyring->write("the keyring's own password");
    keyring->closeWriteChannel();
    waitUntil([] {
        return outputOf("dbus-send", {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/",
                                      "org.freedesktop.DBus.ListNames"})
            .contains(u"org.freedesktop.secrets");
    });
}

SqlitePeer::SqlitePeer(const QString &database, std::chrono::seconds lockWait)
{
    static constexpr char script[] = R"py(
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None, timeout=int(sys.argv[2]))
for line in iter(sys.stdin.readline, ""):
    if line.startswith("--after "):
        pause, line = line[len("--after "):].split(" ", 1)
        time.sleep(float(pause))
    try:
        rows = [str(row[0]) for row in db.execute(line)]
        print("\x1f".join(rows) if rows else "ok", flush=True)
    except sqlite3.Error as error:
        print(error, flush=True)
)py";
    m_process.start("/usr/bin/python3", {"-c", script, database, QString::number(lockWait.count())});
    if (!m_process.waitForStarted())
        throw std::runtime_error("Python did not start");
}

QString SqlitePeer::run(const QString &statement)
{
    m_process.write(QString(statement).replace(u'\n', u' ').toUtf8() + '\n');
    return answer();
}

QString SqlitePeer::answer()
{
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(30'000))
            throw std::runtime_error("Python did not answer: "
                                     + m_process.readAllStandardError().toStdString());
    }
    return QString::fromUtf8(m_process.readLine().chopped(1)).replace(u'\x1f', u'\n');
}

void SqlitePeer::execute(const QString &statement)
{
    if (const QString said = run(statement); said != u"ok")
        throw std::runtime_error(statement.toStdString() + ": " + said.toStdString());
}

void SqlitePeer::beginInsert(const QString &begin, int rows)
{
    for (const QString &statement :
         {QString("PRAGMA cache_size = 2"), begin,
          QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                  "INSERT INTO fondsen (codeyahoo, naamyahoo, marktid) SELECT 'THEIRS' || i, "
                  "replace(hex(zeroblob(100)), '0', 'x'), 1 FROM n")
              .arg(rows)})
        execute(statement);
}

void SqlitePeer::runLater(std::chrono::milliseconds pause, const QString &statement)
{
    m_process.write(QString("--after %1 %2\n").arg(double(pause.count()) / 1000).arg(statement).toUtf8());
    // Now: this program may wait for it without its event loop.
    m_process.waitForBytesWritten();
}

HoldingProgram::HoldingProgram(const QString &path, const QByteArray &lock)
    : m_peer(path, std::chrono::seconds(5))
{
    if (lock == "SHARED" || lock == "PENDING") {
        m_peer.execute("BEGIN");
        m_peer.run("SELECT count(*) FROM markt");
        if (lock == "SHARED")
            return;
        m_waiter.emplace(path, std::chrono::hours(1));
        m_waiter->runLater({}, "BEGIN EXCLUSIVE");
        // Its PENDING lock keeps a new reader out.
        SqlitePeer reader(path);
        while (reader.run("SELECT count(*) FROM markt") != u"database is locked") {
        }
        return;
    }
    if (lock == "WAL" && m_peer.run("PRAGMA journal_mode = WAL") != u"wal")
        throw std::runtime_error("The database did not take write-ahead mode");
    if (lock == "HOT") {
        // Enough rows to reach the file before the commit, so that the journal is needed to undo them.
        m_peer.beginInsert("BEGIN IMMEDIATE", 400);
        m_peer.kill();
        m_holding = false;
        if (!QFileInfo::exists(path + "-journal"))
            throw std::runtime_error("The killed writer left no journal");
        return;
    }
    m_peer.execute(lock == "WAL" ? QString("BEGIN IMMEDIATE") : "BEGIN " + QString::fromLatin1(lock));
    m_peer.execute("INSERT INTO markt (Market) VALUES ('Theirs')");
}

void HoldingProgram::letGo()
{
    if (!std::exchange(m_holding, false))
        return;
    if (m_waiter)
        m_waiter->runLater({}, "ROLLBACK");
    m_peer.execute("ROLLBACK");
    if (m_waiter) {
        for (int answers = 0; answers < 2; ++answers) {
            if (const QString said = m_waiter->answer(); said != u"ok")
                throw std::runtime_error("The waiting connection said: " + said.toStdString());
        }
    }
}

void HoldingProgram::letGoAfter(std::chrono::milliseconds pause)
{
    if (!std::exchange(m_holding, false))
        return;
    m_peer.runLater(pause, "ROLLBACK");
    // The waiting connection lets go as soon as it has had its turn.
    if (m_waiter)
        m_waiter->runLater({}, "ROLLBACK");
}

} // namespace tarvello::test
