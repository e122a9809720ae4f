#pragma once

#include "core/forexpairs.h"
#include "core/prompts.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace tarvello {

/// Asks by what the prices of a currency pair are multiplied or divided.
class FactorDialog : public QDialog
{
    Q_OBJECT

public:
    /// `factor` is the number as the receiver shows it.
    FactorDialog(Prompts &prompts, const QString &symbol, PriceFactor::Kind kind, const QString &factor,
                 QWidget *parent);

    void accept() override;

signals:
    /// `text` is the number as it was typed.
    void factorChosen(PriceFactor factor, const QString &text);

private:
    struct Choice
    {
        PriceFactor::Kind kind;
        QCheckBox *tick;
        QComboBox *number;
    };

    Prompts &m_prompts;
    std::array<Choice, 2> m_choices;
};

} // namespace tarvello
