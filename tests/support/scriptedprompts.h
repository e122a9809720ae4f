#pragma once

#include "core/prompts.h"

#include <variant>

namespace tarvello::test {

/// The user. Every message must be claimed with takeTexts() or takeMessages(), or the test fails at its end.
class ScriptedPrompts : public Prompts
{
public:
    ~ScriptedPrompts() override;

    /// The answers to the next messages that offer a choice. Without one, such a message gets its last
    /// button.
    void willPress(const QList<Button> &buttons)
    {
        for (const Button button : buttons)
            m_presses += button;
    }

    /// The next message that offers a choice is answered with Enter: its default button, which it must name.
    void willPressEnter() { m_presses += Key::Enter; }

    /// The next message that offers a choice is answered with Escape, or with its close box, which give what
    /// the message names for them or else what a real box would make of its buttons.
    void willPressEscape() { m_presses += Key::Escape; }

    /// The answer to the next chooser. Without one, the user cancels.
    void willChoose(const QString &path) { m_choices += path; }

    /// False for a user whose computer has no program for web pages.
    bool opensDocuments = true;

    /// Runs while a message is up, before it is answered.
    std::function<void(const Message &)> whileShown;

    /// Answers the messages that it gives a button for, whatever answers are scripted for the others.
    std::function<std::optional<Button>(const Message &)> answering;

    QList<Message> takeMessages() { return std::exchange(m_messages, {}); }
    QStringList takeTexts();
    bool hasMessages() const { return !m_messages.isEmpty(); }

    const QList<FileChoice> &choosers() const { return m_choosers; }
    const QList<QUrl> &openedDocuments() const { return m_documents; }

    Button show(const Message &message) override;
    QString chooseFolder(const QString &title, const QString &start) override;
    QString chooseFileToOpen(const FileChoice &choice) override;
    QString chooseFileToSave(const FileChoice &choice) override { return chooseFileToOpen(choice); }
    bool openDocument(const QUrl &document) override
    {
        m_documents += document;
        return opensDocuments;
    }

private:
    static std::optional<Button> escapeAnswer(const Message &message);

    enum class Key { Enter, Escape };

    QList<std::variant<Button, Key>> m_presses;
    QStringList m_choices;
    QList<Message> m_messages;
    QList<FileChoice> m_choosers;
    QList<QUrl> m_documents;
};

} // namespace tarvello::test
