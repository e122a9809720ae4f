#pragma once

#include "platform/error.h"

#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace tarvello {

/// Everything that asks or tells the user and waits for the answer. Tests replace it with a script.
class Prompts
{
public:
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Button { Ok, Cancel, Yes, No, Abort, Retry, Ignore };

    struct Message
    {
        QString text;
        Icon icon = Icon::None;
        QList<Button> buttons = {Button::Ok};
        QString title; ///< the product's title when empty
        /// The button that Enter presses. A question whose Yes deletes, overwrites or removes names No or
        /// Cancel.
        std::optional<Button> defaultButton = {};
        /// What Escape and the box's close box answer; none leaves it to the platform, which answers a
        /// question with Yes and No with No. A question that offers to save names Cancel, which the box then
        /// does not show: "not now", so that no key throws the work away.
        std::optional<Button> escapeButton = {};
    };

    struct FileChoice
    {
        QString title;
        QString start;  ///< the folder or file at which the chooser opens
        QString filter; ///< as for QFileDialog: "Text (*.txt);;All files (*)"
    };

    virtual ~Prompts() = default;

    virtual Button show(const Message &message) = 0;

    /// The choosers return the empty text when the user cancels.
    virtual QString chooseFolder(const QString &title, const QString &start) = 0;
    virtual QString chooseFileToOpen(const FileChoice &choice) = 0;
    virtual QString chooseFileToSave(const FileChoice &choice) = 0;

    /// Opens a file or a web page in the user's own program for it. False when none could be started.
    virtual bool openDocument(const QUrl &document) = 0;

    void inform(const QString &text, Icon icon = Icon::None);

    /// Asks with Yes and No.
    bool confirm(const QString &text, Icon icon = Icon::None, std::optional<Button> defaultButton = {});
};

/// The Abort, Retry, Ignore box for a failed file or database step.
Prompts::Button fileErrors(Prompts &prompts, const Error &error);

enum class StepResult { Done, Ignored, Aborted };

/// Runs a step that may throw, again for as long as the user answers its failure with Retry.
StepResult attempt(Prompts &prompts, const std::function<void()> &step);

/// For a change that the user asked for: after they answered its failure with Abort or Ignore, tells them
/// that it was not stored, so that nobody takes it for done. True when it was stored.
bool storedOrSaid(Prompts &prompts, StepResult result);

/// Shows "Error <number> (<description>) in procedure <procedure>", where `procedure` reads like
/// "Export of Class Module clsData". The support desk knows the routines by these names.
void showProcedureError(Prompts &prompts, const Error &error, const QString &procedure);

/// The text of that box, for a failure that someone else shows.
QString procedureErrorText(const Error &error, const QString &procedure);

/// Runs `work`, and answers a failure with showProcedureError(). True when it did not fail.
bool runProcedure(Prompts &prompts, const QString &procedure, const std::function<void()> &work);

/// Runs a step whose failure nobody needs to hear of. True when it did not fail.
bool tryQuietly(const std::function<void()> &step);

} // namespace tarvello
