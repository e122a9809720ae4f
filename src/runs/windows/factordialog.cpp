#include "runs/windows/factordialog.h"

#include "core/text.h"
#include "ui/controls.h"
#include "ui/images.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>

namespace tarvello {

using Kind = PriceFactor::Kind;

FactorDialog::FactorDialog(Prompts &prompts, const QString &symbol, Kind kind, const QString &factor,
                           QWidget *parent)
    : QDialog(parent)
    , m_prompts(prompts)
    , m_choices{{
          {Kind::Multiply, named<QCheckBox>("Check1", "Multiply price by"), named<QComboBox>("Combo1")},
          {Kind::Divide, named<QCheckBox>("Check2", "Devide price by"), named<QComboBox>("Combo2")},
      }}
{
    setObjectName("frmTicker");
    setWindowTitle(symbol);
    setWindowIcon(iconOf(Image::Product));

    auto *form = new QFormLayout(this);
    form->setSizeConstraint(QLayout::SetFixedSize);
    form->addRow(makeLabel("Label1", "Ticker:"), makeLabel("Label2", symbol));
    for (const Choice &choice : m_choices) {
        choice.number->addItems({"1", "10", "100", "1000", "10000"});
        choice.number->setEditable(true);
        choice.number->setInsertPolicy(QComboBox::NoInsert);
        choice.number->setCompleter(nullptr);
        choice.number->setMinimumContentsLength(10);
        if (choice.kind == kind) {
            choice.tick->setChecked(true);
            choice.number->setEditText(factor);
        }
        form->addRow(choice.tick, choice.number);
        connect(choice.tick, &QCheckBox::toggled, this, [this, &choice](bool ticked) {
            if (ticked)
                m_choices[choice.kind == Kind::Multiply ? 1 : 0].tick->setChecked(false);
        });
    }

    auto *ok = named<QPushButton>("Command1", "&Ok");
    auto *cancel = named<QPushButton>("Command3", "&Cancel");
    form->addRow(buttonRow({}, {ok, cancel}));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void FactorDialog::accept()
{
    const auto ticked =
        std::ranges::find_if(m_choices, [](const Choice &each) { return each.tick->isChecked(); });
    const bool isTicked = ticked != m_choices.end();
    const QString text = isTicked ? ticked->number->currentText().trimmed() : QString("0");
    bool isNumber = false;
    const double value = text.toDouble(&isNumber);
    if (!isNumber || !isPlausibleValue(value)) {
        m_prompts.inform("The factor must be a number, such as 100 or 2.5", Prompts::Icon::Warning);
        return;
    }
    emit factorChosen({isTicked ? ticked->kind : Kind::None, value}, text);
    QDialog::accept();
}

} // namespace tarvello
