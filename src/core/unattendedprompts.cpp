#include "core/unattendedprompts.h"

namespace tarvello {

using Button = Prompts::Button;

Button UnattendedPrompts::show(const Message &message)
{
    if (isUnattended())
        return answerUnseen(message);
    const Button answer = m_user->show(message);
    return isUnattended() ? answerUnseen(message) : answer;
}

Button UnattendedPrompts::answerUnseen(const Message &message)
{
    if (m_note)
        m_note(message.text);
    const QList<Button> &offered = message.buttons;
    // Ignore goes on without the step, which is what an answer nobody gave may do.
    if (offered.contains(Button::Ignore))
        return Button::Ignore;
    if (message.escapeButton)
        return *message.escapeButton;
    for (const Button refusal : {Button::Cancel, Button::No}) {
        if (offered.contains(refusal))
            return refusal;
    }
    return offered.value(0, Button::Ok);
}

QString UnattendedPrompts::chooseFolder(const QString &title, const QString &start)
{
    return unlessLeft([&] { return m_user->chooseFolder(title, start); });
}

QString UnattendedPrompts::chooseFileToOpen(const FileChoice &choice)
{
    return unlessLeft([&] { return m_user->chooseFileToOpen(choice); });
}

QString UnattendedPrompts::chooseFileToSave(const FileChoice &choice)
{
    return unlessLeft([&] { return m_user->chooseFileToSave(choice); });
}

QString UnattendedPrompts::unlessLeft(const std::function<QString()> &choose)
{
    if (isUnattended())
        return {};
    const QString chosen = choose();
    return isUnattended() ? QString() : chosen;
}

bool UnattendedPrompts::openDocument(const QUrl &document)
{
    return !isUnattended() && m_user->openDocument(document);
}

} // namespace tarvello
