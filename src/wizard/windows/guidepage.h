#pragma once

#include "ui/guide.h"
#include "wizard/windows/wizardpage.h"

namespace tarvello {

/// Explains the next step towards a first download. A guide has one page before the list editor, and one
/// after.
class GuidePage : public WizardPage
{
    Q_OBJECT

public:
    enum class Step { MakeList, Download };

    GuidePage(Guide guide, Step step, Prompts &prompts, QWidget *parent);

private:
    struct Texts;

    GuidePage(const Texts &texts, Prompts &prompts, QWidget *parent);
    static Texts textsOf(Guide guide, Step step);
};

} // namespace tarvello
