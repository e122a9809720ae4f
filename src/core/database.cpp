#include "core/database.h"

#include "core/product.h"
#include "platform/error.h"
#include "platform/files.h"

#include <QResource>

namespace tarvello {

Database::Database(QString path, QString password) : m_path(std::move(path)), m_password(std::move(password))
{
    open();
}

void Database::create(const QString &path, const QString &password)
{
    files::Replacement file(path);
    {
        sql::Connection connection(file.draftPath(), password);
        sql::Transaction transaction(connection);
        connection.executeScript(QResource(":/templates/schema.sql").uncompressedData());
        transaction.commit();
    }
    file.commitAsNew();
}

void Database::verify(sql::Connection &connection, const QString &path)
{
    if (connection.texts("PRAGMA quick_check(1)") != QStringList{"ok"})
        throw Error(Error::BadFileFormat, "The database is damaged");
    for (const char *table : {"global2", "fondsen", "markt", "Lists", "SymbolsPerList"}) {
        // A sound file of another program's would otherwise be told of in the engine's words.
        const QString name = QString::fromLatin1(table);
        if (connection
                .texts("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE",
                       {name})
                .isEmpty())
            throw Error(Error::BadFileFormat, QString("%1 is not a database of %2: it has no table %3")
                                                  .arg(path, QString(programName), name));
        connection.query(QByteArray("SELECT * FROM ") + table);
    }
}

sql::Connection &Database::connection()
{
    if (!m_connection)
        throw Error(Error::Database, "The database is closed");
    if (!m_checked) {
        verify(*m_connection, m_path);
        m_checked = true;
    }
    return *m_connection;
}

void Database::open()
{
    auto connection =
        std::make_unique<sql::Connection>(m_path, m_password, sql::Connection::Mode::Existing, m_busyWait);
    // Held by another program, it cannot be told apart from a damaged one yet; the start's windows show
    // meanwhile, and its first use waits and asks.
    try {
        connection->withoutWaiting([this, &connection] { verify(*connection, m_path); });
        m_checked = true;
    } catch (const Error &error) {
        if (!sql::isBusy(error))
            throw;
        m_checked = false;
    }
    connection->setWaitingOnce(m_askingOnce || m_waitingNoMore);
    m_connection = std::move(connection);
}

void Database::beginAction(bool askingOnce)
{
    m_askingOnce = askingOnce;
    m_goingOnWithout = false;
    if (m_connection && !m_waitingNoMore) {
        m_connection->setWaitingOnce(askingOnce);
        m_connection->waitAnew();
    }
}

void Database::waitNoMoreThanOnce()
{
    m_waitingNoMore = true;
    if (m_connection)
        m_connection->setWaitingOnce(true);
}

void Database::setBusyWait(std::chrono::milliseconds wait)
{
    m_busyWait = wait;
    if (m_connection)
        m_connection->setBusyWait(wait);
}

void Database::compact()
{
    connection().executeScript("VACUUM");
    verify(connection(), m_path);
}

StepResult Database::attempt(Prompts &prompts, const std::function<void()> &step)
{
    return attempt(prompts, step, Asking::OfEveryFailure);
}

StepResult Database::attempt(Prompts &prompts, const std::function<void()> &step, Asking asking)
{
    for (;;) {
        try {
            step();
            return StepResult::Done;
        } catch (...) {
            const Error error = Error::current();
            const bool busy = sql::isBusy(error);
            if (!busy && asking == Asking::WhileHeld)
                throw;
            // A step that a timer or the event loop ran while the box is up is not asked about a second time.
            if (busy && !m_waitingNoMore && (m_goingOnWithout || (m_asking && m_askingOnce)))
                return StepResult::Ignored;
            const bool wasAsking = std::exchange(m_asking, m_asking || busy);
            const Prompts::Button choice = fileErrors(prompts, error);
            m_asking = wasAsking;
            if (choice != Prompts::Button::Retry) {
                m_goingOnWithout = busy && m_askingOnce;
                return choice == Prompts::Button::Abort ? StepResult::Aborted : StepResult::Ignored;
            }
            if (m_connection)
                m_connection->waitAnew();
        }
    }
}

bool Database::tryQuietly(const std::function<void()> &step)
{
    if (!m_connection)
        return false;
    return tarvello::tryQuietly([&] {
        m_connection->withoutWaiting([&] {
            connection(); // checks it, if that could not be done yet
            step();
        });
    });
}

StepResult Database::attemptWhileHeld(Prompts &prompts, const std::function<void()> &step)
{
    // The failed try has waited already: the box comes next, not a second try.
    return attempt(prompts, step, Asking::WhileHeld);
}

bool Database::runProcedure(Prompts &prompts, const QString &procedure, const std::function<void()> &work)
{
    bool done = false;
    tarvello::runProcedure(prompts, procedure,
                           [&] { done = attemptWhileHeld(prompts, work) == StepResult::Done; });
    return done;
}

QString storedText(QString text)
{
    return text.replace(u'\'', u'"');
}

} // namespace tarvello
