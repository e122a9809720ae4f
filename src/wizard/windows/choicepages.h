#pragma once

#include "core/services.h"
#include "wizard/windows/wizardpage.h"
#include "wizard/wizardstate.h"

class QCheckBox;
class QLineEdit;

/// The pages of Easy Configuration that ask. Each shows what the state holds, and stores there what was
/// chosen.
namespace tarvello {

class IntroPage : public WizardPage
{
    Q_OBJECT

public:
    /// `hasLists` is none when the stored lists could not be read.
    IntroPage(Prompts &prompts, std::optional<bool> hasLists, QWidget *parent);
};

/// A user who will set up his lists later leaves it with Cancel.
class MarketsPage : public WizardPage
{
    Q_OBJECT

public:
    MarketsPage(Prompts &prompts, WizardState &state, QWidget *parent);

private:
    void press(Exit button) override;
    void addBox(int number, const QString &caption);
    QCheckBox *box(int number) const;
    void inform(const QString &text);

    Prompts &m_prompts;
    WizardState &m_state;
    QList<std::pair<int, QCheckBox *>> m_boxes; ///< by market box number, in the order shown
};

class FolderPage : public WizardPage
{
    Q_OBJECT

public:
    FolderPage(Prompts &prompts, WizardState &state, QWidget *parent);

private:
    bool mayLeave(Exit) override;
    void browse();

    Prompts &m_prompts;
    WizardState &m_state;
    QLineEdit *m_folder;
};

class FormatPage : public WizardPage
{
    Q_OBJECT

public:
    FormatPage(Prompts &prompts, WizardState &state, QWidget *parent);
};

class SoftwarePage : public WizardPage
{
    Q_OBJECT

public:
    SoftwarePage(Prompts &prompts, WizardState &state, QWidget *parent);
};

} // namespace tarvello
