#include "support/scriptedprompts.h"

#include "support/environment.h"

namespace tarvello::test {

ScriptedPrompts::~ScriptedPrompts()
{
    EXPECT_THAT(takeTexts(), testing::IsEmpty()) << "messages that the test did not expect";
    EXPECT_TRUE(m_presses.isEmpty()) << "a question that the test expected was not asked";
}

QStringList ScriptedPrompts::takeTexts()
{
    QStringList texts;
    for (const Message &message : takeMessages())
        texts += message.text;
    return texts;
}

Prompts::Button ScriptedPrompts::show(const Message &message)
{
    m_messages += message;
    if (message.defaultButton)
        EXPECT_TRUE(message.buttons.contains(*message.defaultButton)) << message.text.toStdString();
    if (whileShown)
        whileShown(message);
    if (const std::optional<Button> answer = answering ? answering(message) : std::nullopt) {
        EXPECT_TRUE(message.buttons.contains(*answer)) << message.text.toStdString();
        return *answer;
    }
    if (message.buttons.size() == 1 || m_presses.isEmpty())
        return message.buttons.last();
    const std::variant<Button, Key> press = m_presses.takeFirst();
    if (press == std::variant<Button, Key>(Key::Enter)) {
        EXPECT_TRUE(message.defaultButton.has_value())
            << "Enter on a question without a default button: " << message.text.toStdString();
        return message.defaultButton.value_or(message.buttons.first());
    }
    if (press == std::variant<Button, Key>(Key::Escape)) {
        const std::optional<Button> escape = escapeAnswer(message);
        EXPECT_TRUE(escape.has_value()) << "Escape on a box that ignores it: " << message.text.toStdString();
        return escape.value_or(message.buttons.first());
    }
    const Button button = std::get<Button>(press);
    EXPECT_TRUE(message.buttons.contains(button)) << message.text.toStdString();
    return button;
}

std::optional<Prompts::Button> ScriptedPrompts::escapeAnswer(const Message &message)
{
    if (message.escapeButton)
        return message.escapeButton;
    // As a real box chooses: Cancel, the only button, the one that rejects (Abort), the one that says No.
    if (message.buttons.contains(Button::Cancel))
        return Button::Cancel;
    if (message.buttons.size() == 1)
        return message.buttons.first();
    for (const Button button : {Button::Abort, Button::No})
        if (message.buttons.contains(button))
            return button;
    return std::nullopt;
}

QString ScriptedPrompts::chooseFolder(const QString &title, const QString &start)
{
    return chooseFileToOpen({.title = title, .start = start});
}

QString ScriptedPrompts::chooseFileToOpen(const FileChoice &choice)
{
    m_choosers += choice;
    return m_choices.isEmpty() ? QString() : m_choices.takeFirst();
}

} // namespace tarvello::test
