#include "ui/dialogprompts.h"

#include "core/product.h"
#include "ui/modaldialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QScopeGuard>

namespace tarvello {

namespace {

// In the order of Prompts::Icon and Prompts::Button.
constexpr std::array icons = {QMessageBox::NoIcon, QMessageBox::Information, QMessageBox::Question,
                              QMessageBox::Warning, QMessageBox::Critical};
constexpr std::array buttons = {QMessageBox::Ok,    QMessageBox::Cancel, QMessageBox::Yes,   QMessageBox::No,
                                QMessageBox::Abort, QMessageBox::Retry,  QMessageBox::Ignore};

} // namespace

Prompts::Button DialogPrompts::show(const Message &message)
{
    ModalDialog<QMessageBox> modal(icons.at(qToUnderlying(message.icon)),
                                   message.title.isEmpty() ? QString(programName) : message.title,
                                   message.text, QMessageBox::NoButton, QApplication::activeWindow());
    QMessageBox &box = *modal;
    box.setTextFormat(Qt::PlainText);
    // So that an address or an error's text can be copied.
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    for (const Button button : message.buttons)
        box.addButton(buttons.at(qToUnderlying(button)));
    if (message.defaultButton)
        box.setDefaultButton(buttons.at(qToUnderlying(*message.defaultButton)));
    if (const auto escape = message.escapeButton) {
        const QMessageBox::StandardButton standard = buttons.at(qToUnderlying(*escape));
        QAbstractButton *button = box.button(standard);
        if (!button) {
            // An answer that the question does not offer as a button, such as "not now" to Yes and No.
            button = box.addButton(standard);
            button->hide();
        }
        // The box's close box answers as Escape does.
        box.setEscapeButton(button);
    }

    // The work that asks may be showing the hourglass.
    QApplication::setOverrideCursor(Qt::ArrowCursor);
    const auto restoreCursor = qScopeGuard(QApplication::restoreOverrideCursor);
    const auto pressed = std::ranges::find(buttons, modal.exec().value_or(QMessageBox::NoButton));
    return pressed == buttons.end() ? message.buttons.last() : Button(pressed - buttons.begin());
}

QString DialogPrompts::chooseFolder(const QString &title, const QString &start)
{
    return QFileDialog::getExistingDirectory(QApplication::activeWindow(), title, start);
}

QString DialogPrompts::chooseFileToOpen(const FileChoice &choice)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), choice.title, choice.start,
                                        choice.filter);
}

QString DialogPrompts::chooseFileToSave(const FileChoice &choice)
{
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), choice.title, choice.start,
                                        choice.filter);
}

bool DialogPrompts::openDocument(const QUrl &document)
{
    return QDesktopServices::openUrl(document);
}

} // namespace tarvello
