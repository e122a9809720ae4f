#include "writers/mysqlaccount.h"

namespace tarvello {

namespace {

/// It names the server, so that a change of the settings never sends the password to another one.
QString keyOf(const MySqlAccount &account)
{
    return QString("mysql:%1@%2:%3").arg(account.user, account.server, QString::number(account.port));
}

} // namespace

Task<MySqlAccount> MySqlAccountStore::load(Keychain keychain)
{
    MySqlAccount account;
    account.server = m_settings.readSetting("databaseServer", account.server);
    account.port = m_settings.readNumber("databasePort", account.port);
    account.database = m_settings.readSetting("databaseName", account.database);
    account.user = m_settings.readSetting("databaseUser", account.user);

    const QString key = keyOf(account);
    if (m_passwords.contains(key))
        account.password = m_passwords.value(key);
    else if (!account.user.isEmpty())
        account.password = co_await keychain.read(key);
    co_return account;
}

Task<bool> MySqlAccountStore::store(MySqlAccount account, Keychain keychain)
{
    m_settings.writeSetting("databaseServer", account.server);
    m_settings.writeNumber("databasePort", account.port);
    m_settings.writeSetting("databaseName", account.database);
    m_settings.writeSetting("databaseUser", account.user);
    m_passwords.insert(keyOf(account), account.password.value());
    co_return co_await keychain.write(keyOf(account), account.password.value());
}

} // namespace tarvello
