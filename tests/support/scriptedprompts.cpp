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
    if (whileShown)
        whileShown(message);
    if (message.buttons.size() == 1 || m_presses.isEmpty())
        return message.buttons.last();
    EXPECT_TRUE(message.buttons.contains(m_presses.first())) << message.text.toStdString();
    return m_presses.takeFirst();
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
