#pragma once

#include "wizard/windows/wizardpage.h"
#include "wizard/wizardstate.h"

class QCheckBox;

/// The pages of Easy Configuration between its two pieces of work.
namespace tarvello {

/// What was configured.
class SummaryPage : public WizardPage
{
    Q_OBJECT

public:
    SummaryPage(Prompts &prompts, const WizardState &state, QWidget *parent);
};

/// Announces the download of the histories. A user who skips that leaves it with Cancel.
class DownloadNoticePage : public WizardPage
{
    Q_OBJECT

public:
    DownloadNoticePage(Prompts &prompts, QWidget *parent);

private:
    void press(Exit button) override;

    QCheckBox *m_skip;
};

} // namespace tarvello
