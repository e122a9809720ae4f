#pragma once

#include "core/settingsstore.h"
#include "platform/keychain.h"

namespace tarvello {

struct MySqlAccount
{
    QString server; ///< empty for the driver's default host
    int port = 3306;
    QString database = "zuvuroraveduv";
    QString user;
    std::optional<QString> password; ///< no value when it is not known

    bool isComplete() const { return !user.isEmpty() && password; }
};

/// Asks the user for the account.
class AccountPrompt
{
public:
    virtual ~AccountPrompt() = default;

    /// `problem` says why the proposed account will not do, if it was tried. No value when the user cancels.
    virtual std::optional<MySqlAccount> ask(const MySqlAccount &proposal, const QString &problem) = 0;
};

/// Keeps the account in the settings, but its password in the keychain; and in memory until the program ends,
/// for where there is no keychain.
class MySqlAccountStore
{
public:
    explicit MySqlAccountStore(SettingsStore &settings) : m_settings(settings) {}

    Task<MySqlAccount> load(Keychain keychain);

    /// False when the password is kept in memory only.
    Task<bool> store(MySqlAccount account, Keychain keychain);

private:
    SettingsStore &m_settings;
    QHash<QString, QString> m_passwords; ///< by their key in the keychain
};

} // namespace tarvello
