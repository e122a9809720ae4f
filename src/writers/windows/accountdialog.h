#pragma once

#include "writers/mysqlaccount.h"

#include <QDialog>

class QLineEdit;
class QSpinBox;

namespace tarvello {

/// Asks for the account with which quotes are written to the MySQL database.
class AccountDialog : public QDialog
{
    Q_OBJECT

public:
    AccountDialog(const MySqlAccount &proposal, const QString &problem, QWidget *parent);

    MySqlAccount account() const;

private:
    QLineEdit *m_server;
    QSpinBox *m_port;
    QLineEdit *m_database;
    QLineEdit *m_user;
    QLineEdit *m_password;
};

/// Shows the dialog over whichever window is active.
class DialogAccountPrompt : public AccountPrompt
{
public:
    std::optional<MySqlAccount> ask(const MySqlAccount &proposal, const QString &problem) override;
};

} // namespace tarvello
