#include "writers/mysqlwriter.h"

#include "core/product.h"
#include "writers/mysqlrows.h"

namespace tarvello {

namespace {

using namespace std::chrono_literals;

odbc::Attributes attributesOf(const QString &driver, const MySqlAccount &account)
{
    return {
        {"DRIVER", driver},
        {"SERVER", account.server},
        {"PORT", QString::number(account.port)},
        {"DATABASE", account.database},
        {"UID", account.user},
        {"PWD", account.password.value_or(QString())},
        {"OPTION", "3"}, // an UPDATE counts the rows that it matched, changed or not
        {"CHARSET", "utf8mb4"},
        {"CONN_TIMEOUT", "5"},
        {"READ_TIMEOUT", "10"},
        {"WRITE_TIMEOUT", "10"},
    };
}

} // namespace

MySqlWriter::MySqlWriter(WriterContext context, MySqlAccountStore &accounts, AccountPrompt &prompt)
    : m_context(std::move(context))
    , m_accounts(accounts)
    , m_prompt(prompt)
{}

Task<> MySqlWriter::open()
{
    m_account = co_await m_accounts.load(keychain());
    if (!m_account.isComplete()) {
        co_await askUntilConnected({});
    } else if (m_context.mayAsk()) {
        // Any other failure is reported with the first quotes that it keeps out.
        const auto failure = co_await connect();
        if (failure && failure->isRefusal())
            co_await askUntilConnected(failure->description());
    }
}

Keychain MySqlWriter::keychain() const
{
    // A locked keychain waits for the user to unlock it.
    return {programName, m_context.services.clock, m_context.mayAsk() ? 120s : 5s,
            m_context.stop.get_token()};
}

Task<> MySqlWriter::askUntilConnected(QString problem)
{
    while (!m_connection) {
        if (!m_context.mayAsk())
            throw Error(Error::Database,
                        "No account is stored for the database. Download the list once by hand to enter it.");
        const std::optional<MySqlAccount> answer = m_prompt.ask(m_account, problem);
        if (!answer) {
            m_context.stop.request_stop();
            throw Error(Error::Database, "No account was entered for the database");
        }
        m_account = *answer;
        if (const auto failure = co_await connect())
            problem = failure->description();
    }
    if (!co_await m_accounts.store(m_account, keychain()))
        m_context.addMessage("No keychain took the database's password: it is kept until the program ends");
}

Task<std::optional<odbc::Failure>> MySqlWriter::connect()
{
    try {
        m_connection = co_await odbc::Connection::open(
            attributesOf(m_context.services.deployment.mysqlDriver, m_account));
        co_return std::nullopt;
    } catch (const odbc::Failure &failure) {
        m_context.services.log.writeLog("Error: ", failure.description());
        co_return failure;
    }
}

Task<> MySqlWriter::ensureConnection()
{
    if (m_connection)
        co_return;
    if (const auto failure = co_await connect()) {
        m_context.addMessage(failure->description());
        throw Error(serverUnreachable, "Unable to open database");
    }
}

void MySqlWriter::write(const Quote &quote)
{
    logQuote(m_context.services.log, quote);
    store(quote.symbol, HistoryDay::of(quote));
}

Task<> MySqlWriter::writeHistory(History history)
{
    co_await ensureConnection();
    logHistory(m_context.services.log, history);
    try {
        for (qsizetype index = 0; index < history.days.size(); ++index) {
            co_await m_slice;
            store(history.symbol, history.days.at(index));
            m_context.showRecord("Writing record " + QString::number(index));
        }
    } catch (const Error &error) {
        if (m_connection && !tryQuietly([this] { m_connection->rollBack(); }))
            m_connection.reset();
        throw Error(error.number(), procedureErrorText(error, "goraw of Class Module clsDatabase"));
    }
}

void MySqlWriter::commit()
{
    inTransaction([](odbc::Connection &connection) { connection.commit(); });
}

void MySqlWriter::store(const QString &code, const HistoryDay &day)
{
    const QByteArray table = quoteTableOf(code);
    if (table.isEmpty())
        throw Error(Error::Database, "The database has no table for the exchange of " + code);

    const QByteArrayList row = quoteRow(code, day);
    inTransaction([&](odbc::Connection &connection) {
        const QByteArray update = "UPDATE `" + table
                                  + "` SET `open` = ?, `high` = ?, `low` = ?, `close` = ?, `volume` = ? "
                                    "WHERE `date` = ? AND `code` = ?";
        if (connection.execute(update, row) == 0) {
            connection.execute("INSERT INTO `" + table
                                   + "` (`open`, `high`, `low`, `close`, `volume`, `date`, `code`) VALUES "
                                     "(?, ?, ?, ?, ?, ?, ?)",
                               row);
        }
    });
}

void MySqlWriter::inTransaction(const std::function<void(odbc::Connection &)> &step)
{
    try {
        if (m_connection)
            return step(*m_connection);
    } catch (const odbc::Failure &failure) {
        if (!failure.isRollback() && m_connection->isAlive())
            throw;
        m_connection.reset();
        m_whyLost = failure.description();
    }
    throw Error(serverUnreachable, "The connection to the database was lost: " + m_whyLost);
}

} // namespace tarvello
