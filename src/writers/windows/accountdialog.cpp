#include "writers/windows/accountdialog.h"

#include "ui/controls.h"
#include "ui/modaldialog.h"

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace tarvello {

AccountDialog::AccountDialog(const MySqlAccount &proposal, const QString &problem, QWidget *parent)
    : QDialog(parent)
    , m_server(named<QLineEdit>("databaseServer", proposal.server))
    , m_port(named<QSpinBox>("databasePort"))
    , m_database(named<QLineEdit>("databaseName", proposal.database))
    , m_user(named<QLineEdit>("databaseUser", proposal.user))
    , m_password(named<QLineEdit>("databasePassword"))
{
    setObjectName("frmDatabaseAccount");
    setWindowTitle("MySQL Database");
    m_server->setPlaceholderText("This computer");
    m_server->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    m_port->setRange(1, 65535);
    m_port->setValue(proposal.port);
    m_password->setEchoMode(QLineEdit::Password);

    QLabel *explanation = makeLabel(
        "lblExplanation", problem.isEmpty() ? QString("Enter the account with which the quotes are written.")
                                            : "Unable to open database: " + problem);
    explanation->setWordWrap(true);
    auto *ok = named<QPushButton>("cmdOK", "OK");
    auto *cancel = named<QPushButton>("cmdCancel", "Cancel");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    const auto updateOk = [this, ok] {
        const MySqlAccount entered = account();
        ok->setEnabled(entered.isComplete() && !entered.database.isEmpty());
    };
    connect(m_database, &QLineEdit::textChanged, this, updateOk);
    connect(m_user, &QLineEdit::textChanged, this, updateOk);
    updateOk();

    auto *form = new QFormLayout(this);
    form->setSizeConstraint(QLayout::SetFixedSize);
    form->addRow(explanation);
    form->addRow("&Server:", m_server);
    form->addRow("P&ort:", m_port);
    form->addRow("&Database:", m_database);
    form->addRow("&User:", m_user);
    form->addRow("&Password:", m_password);
    form->addRow(buttonRow({}, {ok, cancel}));
    (proposal.user.isEmpty() ? m_server : m_password)->setFocus();
}

MySqlAccount AccountDialog::account() const
{
    return {.server = m_server->text().trimmed(),
            .port = m_port->value(),
            .database = m_database->text().trimmed(),
            .user = m_user->text().trimmed(),
            .password = m_password->text()};
}

std::optional<MySqlAccount> DialogAccountPrompt::ask(const MySqlAccount &proposal, const QString &problem)
{
    ModalDialog<AccountDialog> dialog(proposal, problem, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog->account();
}

} // namespace tarvello
