#include "platform/odbc.h"

#include <QRegularExpression>
#include <QThread>

#include <sqlext.h>

#include <future>

namespace tarvello::odbc {

namespace {

SQLCHAR *textPointer(const QByteArray &text)
{
    return reinterpret_cast<SQLCHAR *>(const_cast<char *>(text.constData()));
}

SQLPOINTER asAttribute(quintptr value)
{
    return reinterpret_cast<SQLPOINTER>(value);
}

QByteArray connectionText(const Attributes &attributes)
{
    QByteArray text;
    for (const auto &[key, value] : attributes) {
        if (!value.isEmpty())
            text += key + "={" + value.toUtf8().replace('\0', "").replace("}", "}}") + "};";
    }
    return text;
}

} // namespace

Failure::Failure(QByteArray state, int serverCode, const QString &description)
    : Error(Database + serverCode, description)
    , m_state(std::move(state))
{}

Task<std::unique_ptr<Connection>> Connection::open(Attributes attributes)
{
    // ODBC can only block. The thread shares nothing with the program, and ends with this one call.
    std::packaged_task connect(
        [&attributes] { return std::unique_ptr<Connection>(new Connection(attributes)); });
    auto connection = connect.get_future();
    const std::unique_ptr<QThread> thread(QThread::create(std::move(connect)));
    Wakeup ended;
    QObject::connect(thread.get(), &QThread::finished, &ended, &Wakeup::wake);
    thread->start();
    co_await ended;
    thread->wait();
    co_return connection.get();
}

Connection::Connection(const Attributes &attributes) : m_environment(allocate(SQL_HANDLE_ENV, {}))
{
    check(SQLSetEnvAttr(m_environment.get(), SQL_ATTR_ODBC_VERSION, asAttribute(SQL_OV_ODBC3), 0),
          m_environment);
    m_connection = allocate(SQL_HANDLE_DBC, m_environment);
    check(SQLSetConnectAttr(m_connection.get(), SQL_ATTR_AUTOCOMMIT, asAttribute(SQL_AUTOCOMMIT_OFF), 0),
          m_connection);
    const QByteArray text = connectionText(attributes);
    check(SQLDriverConnect(m_connection.get(), nullptr, textPointer(text), SQL_NTS, nullptr, 0, nullptr,
                           SQL_DRIVER_NOPROMPT),
          m_connection);
}

Connection::~Connection()
{
    m_statements.clear();
    SQLEndTran(SQL_HANDLE_DBC, m_connection.get(), SQL_ROLLBACK);
    SQLDisconnect(m_connection.get());
}

qint64 Connection::execute(const QByteArray &statement, const QByteArrayList &parameters)
{
    const Handle &handle = prepared(statement);
    SQLUSMALLINT position = 0;
    for (const QByteArray &text : parameters) {
        check(SQLBindParameter(handle.get(), ++position, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                               text.size(), 0, textPointer(text), text.size() + 1, nullptr),
              handle);
    }
    const SQLRETURN result = SQLExecute(handle.get());
    if (result == SQL_NO_DATA)
        return 0;
    check(result, handle);
    SQLLEN rows = 0;
    check(SQLRowCount(handle.get(), &rows), handle);
    SQLFreeStmt(handle.get(), SQL_CLOSE);
    return rows;
}

void Connection::commit()
{
    check(SQLEndTran(SQL_HANDLE_DBC, m_connection.get(), SQL_COMMIT), m_connection);
}

void Connection::rollBack()
{
    check(SQLEndTran(SQL_HANDLE_DBC, m_connection.get(), SQL_ROLLBACK), m_connection);
}

bool Connection::isAlive()
{
    try {
        execute("SELECT 1");
        return true;
    } catch (const Failure &) {
        return false;
    }
}

const Connection::Handle &Connection::prepared(const QByteArray &statement)
{
    if (const auto known = m_statements.find(statement); known != m_statements.end())
        return known->second;
    Handle handle = allocate(SQL_HANDLE_STMT, m_connection);
    check(SQLPrepare(handle.get(), textPointer(statement), SQL_NTS), handle);
    return m_statements.emplace(statement, std::move(handle)).first->second;
}

Connection::Handle Connection::allocate(short kind, const Handle &parent)
{
    SQLHANDLE handle = SQL_NULL_HANDLE;
    check(SQLAllocHandle(kind, parent.get(), &handle), parent);
    return {handle, Release{kind}};
}

void Connection::Release::operator()(void *handle) const
{
    SQLFreeHandle(kind, handle);
}

void Connection::check(int result, const Handle &handle)
{
    if (SQL_SUCCEEDED(result))
        return;
    SQLCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
    SQLCHAR message[SQL_MAX_MESSAGE_LENGTH] = "The database driver failed";
    SQLINTEGER serverCode = 0;
    SQLSMALLINT length = 0;
    SQLGetDiagRec(handle.get_deleter().kind, handle.get(), 1, state, &serverCode, message, sizeof message,
                  &length);

    // Each layer puts its name in front, in brackets.
    const QRegularExpression layers(R"(^(\[[^\]]*\])+)");
    throw Failure(reinterpret_cast<const char *>(state), serverCode,
                  QString::fromUtf8(reinterpret_cast<const char *>(message)).remove(layers));
}

} // namespace tarvello::odbc
