#pragma once

#include "core/prompts.h"

namespace tarvello {

/// Prompts as real message boxes and file dialogs, over whichever window is active.
class DialogPrompts : public Prompts
{
public:
    Button show(const Message &message) override;
    QString chooseFolder(const QString &title, const QString &start) override;
    QString chooseFileToOpen(const FileChoice &choice) override;
    QString chooseFileToSave(const FileChoice &choice) override;
    bool openDocument(const QUrl &document) override;
};

} // namespace tarvello
