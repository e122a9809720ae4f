#pragma once

#include "core/prompts.h"

namespace tarvello {

/// Prompts for work that nobody may be there to answer: a scheduled run, or an ending that a signal asked
/// for. While unattended, no message is shown: each is answered with Ignore where it offers that, and
/// otherwise as Escape would, and its text goes to the note instead. Until then, the user's prompts answer.
class UnattendedPrompts : public Prompts
{
public:
    using Note = std::function<void(const QString &text)>;

    /// Without the user's prompts it is unattended from the start.
    UnattendedPrompts(Prompts *user, Note note) : m_user(user), m_note(std::move(note)) {}

    /// From now on. A message that is up meanwhile gets the same answer, whatever the user's prompts return.
    void leave() { m_unattended = true; }
    bool isUnattended() const { return m_unattended || !m_user; }

    Button show(const Message &message) override;
    QString chooseFolder(const QString &title, const QString &start) override;
    QString chooseFileToOpen(const FileChoice &choice) override;
    QString chooseFileToSave(const FileChoice &choice) override;
    bool openDocument(const QUrl &document) override;

private:
    Button answerUnseen(const Message &message);
    /// A chooser, as cancelled once unattended.
    QString unlessLeft(const std::function<QString()> &choose);

    Prompts *m_user;
    Note m_note;
    bool m_unattended = false;
};

} // namespace tarvello
