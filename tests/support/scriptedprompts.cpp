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
    if (message.buttons.size() == 1 || m_presses.isEmpty())
        return message.buttons.last();
    const std::optional<Button> press = m_presses.takeFirst();
    if (!press) {
        EXPECT_TRUE(message.defaultButton.has_value())
            << "Enter on a question without a default button: " << message.text.toStdString();
        return message.defaultButton.value_or(message.buttons.first());
    }
    EXPECT_TRUE(message.buttons.contains(*press)) << message.text.toStdString();
    return *press;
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
