#include "symbols/windows/formparts.h"

#include "ui/controls.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace tarvello {

QComboBox *makeDropDown(const QString &objectName, const QStringList &entries)
{
    auto *box = named<QComboBox>(objectName);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    box->addItems(entries);
    box->setCurrentIndex(-1);
    return box;
}

QComboBox *makeListBox(const QList<SymbolList> &lists)
{
    auto *box = named<QComboBox>("Combo1");
    for (const SymbolList &list : lists)
        box->addItem(list.name, list.id);
    return box;
}

void onChoice(QComboBox *box, const std::function<void()> &action)
{
    // When the user chooses another entry, both signals come, one right after the other.
    const auto handled = std::make_shared<bool>(false);
    QObject::connect(box, &QComboBox::currentIndexChanged, box, [box, handled, action] {
        action();
        *handled = true;
        QTimer::singleShot(0, box, [handled] { *handled = false; });
    });
    QObject::connect(box, &QComboBox::activated, box, [handled, action] {
        if (!std::exchange(*handled, false))
            action();
    });
}

QLabel *makeSelectionHint()
{
    auto *hint = makeLabel("Label4", "Use Shift or Ctrl to select multiple symbols");
    QFont italic = hint->font();
    italic.setItalic(true);
    hint->setFont(italic);
    return hint;
}

} // namespace tarvello
