#include "symbols/windows/findbar.h"

#include "symbols/windows/formparts.h"
#include "ui/controls.h"
#include "ui/grid.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tarvello {

namespace {

enum How { WholeField, PartOfField };

} // namespace

FindBar::FindBar(Prompts &prompts, Grid &grid)
    : ChildWindow("frmFilter", "Search", Image::Search, {525, 79})
    , m_prompts(prompts)
    , m_grid(grid)
    , m_field(named<QComboBox>("cboField"))
    , m_how(named<QComboBox>("cboHow"))
    , m_text(named<QLineEdit>("txtDescription"))
    , m_searchButton(named<QPushButton>("Command1", "&Search more"))
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    for (int column = 0; column < grid.table().columnCount(); ++column)
        m_field->addItem(grid.table().headerData(column, Qt::Horizontal, Qt::DisplayRole).toString());
    m_how->addItems({"Whole field", "Part of field"});
    m_text->setMaxLength(49);
    m_searchButton->setMinimumWidth(m_searchButton->sizeHint().width());
    setContinuing(false);
    auto *closeButton = named<QPushButton>("Command2", "&Close");

    auto *frame = named<QGroupBox>("Frame1", "Search");
    auto *form = new QGridLayout(frame);
    form->addWidget(makeLabel("Label4", "Field:"), 0, 0, Qt::AlignRight);
    form->addWidget(m_field, 0, 1);
    form->addWidget(m_how, 0, 2);
    form->addWidget(makeLabel("Label2", "Search for:"), 1, 0, Qt::AlignRight);
    form->addWidget(m_text, 1, 1, 1, 2);
    form->addWidget(m_searchButton, 0, 3);
    form->addWidget(closeButton, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(2, 1);
    (new QVBoxLayout(this))->addWidget(frame);
    // Not as the bar's focus proxy: Tab would then pass over the controls before the text box.
    m_text->setFocus();

    const auto startAnew = [this] { setContinuing(false); };
    onChoice(m_field, startAnew);
    onChoice(m_how, startAnew);
    connect(m_text, &QLineEdit::textChanged, this, startAnew);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);
    connect(m_searchButton, &QPushButton::clicked, this,
            [this] { runProcedure(m_prompts, "Command1_Click of Form frmFilter", [this] { search(); }); });
}

void FindBar::search()
{
    if (m_text->text().trimmed().isEmpty()) {
        close();
        return;
    }
    const QList<int> selected = m_grid.selectedRows();
    if (selected.isEmpty())
        throw Error(Error::InvalidArgument, "No list is selected");

    int row = selected.first() + (m_continuing ? 1 : 0);
    while (row < m_grid.rowCount() && !matches(row))
        ++row;
    setContinuing(row < m_grid.rowCount());
    if (!m_continuing) {
        m_prompts.inform("No matches", Prompts::Icon::Warning);
        return;
    }
    m_grid.goToRow(row);
    emit found();
}

bool FindBar::matches(int row) const
{
    const QString field = m_grid.rows().at(row).cells.value(m_field->currentIndex()).toUpper();
    const QString text = m_text->text().toUpper();
    return m_how->currentIndex() == WholeField ? field == text : field.contains(text);
}

void FindBar::setContinuing(bool continuing)
{
    m_continuing = continuing;
    m_searchButton->setText(continuing ? QString("&Search more") : QString("&Search"));
}

} // namespace tarvello
