#include "core/prompts.h"

namespace tarvello {

using Button = Prompts::Button;

void Prompts::inform(const QString &text, Icon icon)
{
    show({.text = text, .icon = icon});
}

bool Prompts::confirm(const QString &text, Icon icon, std::optional<Button> defaultButton)
{
    return show({.text = text,
                 .icon = icon,
                 .buttons = {Button::Yes, Button::No},
                 .defaultButton = defaultButton})
           == Button::Yes;
}

Button fileErrors(Prompts &prompts, const Error &error)
{
    return prompts.show({
        .text = error.number() == Error::OutOfMemory ? QString("Insuficient memory") : error.description(),
        .buttons = {Button::Abort, Button::Retry, Button::Ignore},
        .title = QString("Error %1").arg(error.number()),
    });
}

StepResult attempt(Prompts &prompts, const std::function<void()> &step)
{
    for (;;) {
        try {
            step();
            return StepResult::Done;
        } catch (...) {
            const Button choice = fileErrors(prompts, Error::current());
            if (choice == Button::Abort)
                return StepResult::Aborted;
            if (choice == Button::Ignore)
                return StepResult::Ignored;
        }
    }
}

bool storedOrSaid(Prompts &prompts, StepResult result)
{
    if (result != StepResult::Done)
        prompts.inform("The change was not stored", Prompts::Icon::Warning);
    return result == StepResult::Done;
}

void showProcedureError(Prompts &prompts, const Error &error, const QString &procedure)
{
    prompts.inform(procedureErrorText(error, procedure));
}

QString procedureErrorText(const Error &error, const QString &procedure)
{
    return QString("Error %1 (%2) in procedure %3")
        .arg(QString::number(error.number()), error.description(), procedure);
}

bool runProcedure(Prompts &prompts, const QString &procedure, const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (...) {
        showProcedureError(prompts, Error::current(), procedure);
        return false;
    }
}

bool tryQuietly(const std::function<void()> &step)
{
    try {
        step();
        return true;
    } catch (const Error &) {
        return false;
    }
}

} // namespace tarvello
