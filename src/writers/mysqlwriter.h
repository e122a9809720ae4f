#pragma once

#include "platform/odbc.h"
#include "writers/mysqlaccount.h"
#include "writers/quotewriter.h"

namespace tarvello {

/// A MySQL database: a table for each exchange, a row for each symbol and day. A batch or a history is one
/// transaction, and one that finds the connection lost makes a new one.
class MySqlWriter : public QuoteWriter
{
public:
    MySqlWriter(WriterContext context, MySqlAccountStore &accounts, AccountPrompt &prompt);

    Task<> open() override;
    Task<> beginBatch() override { return ensureConnection(); }
    void write(const Quote &quote) override;
    Task<> writeHistory(History history) override;
    void commit() override;

private:
    Keychain keychain() const;
    Task<> askUntilConnected(QString problem);

    /// Returns why it failed.
    Task<std::optional<odbc::Failure>> connect();
    Task<> ensureConnection();
    void store(const QString &code, const HistoryDay &day);

    /// Runs a step of the transaction. Once that is lost, this step fails and so does every later one.
    void inTransaction(const std::function<void(odbc::Connection &)> &step);

    WriterContext m_context;
    MySqlAccountStore &m_accounts;
    AccountPrompt &m_prompt;
    MySqlAccount m_account;
    std::unique_ptr<odbc::Connection> m_connection;
    QString m_whyLost;
    TimeSlice m_slice;
};

} // namespace tarvello
