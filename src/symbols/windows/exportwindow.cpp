#include "symbols/windows/exportwindow.h"

#include "symbols/windows/formparts.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/statuspanels.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>

namespace tarvello {

namespace {

using Column = SymbolExport::Column;

constexpr int helpContext = 20;

void addColumn(QListWidget &list, const QString &name, Column column)
{
    (new QListWidgetItem(name, &list))->setData(Qt::UserRole, qToUnderlying(column));
}

QList<Column> columnsIn(const QListWidget &list)
{
    QList<Column> columns;
    for (int row = 0; row < list.count(); ++row)
        columns += Column(list.item(row)->data(Qt::UserRole).toInt());
    return columns;
}

/// -1 for none.
int selectedRow(const QListWidget &list)
{
    return list.row(list.selectedItems().value(0));
}

} // namespace

ExportWindow::ExportWindow(Services &services, const QList<SymbolList> &lists)
    : ChildWindow("frmExport", "Export List", Image::Export)
    , m_services(services)
    , m_export(services.lists, services.prompts)
    , m_job(services.prompts, "Command4_Click of Form frmExport")
    , m_list(makeListBox(lists))
    , m_available(named<QListWidget>("List1"))
    , m_chosen(named<QListWidget>("List2"))
    , m_exportButton(named<QPushButton>("Command4", "&Export"))
    , m_status(new StatusPanels("StatusBar1", 1))
{
    addColumn(*m_available, "Symbol", Column::Symbol);
    addColumn(*m_available, "Name", Column::Name);
    addColumn(*m_available, "Market", Column::Market);
    m_available->setCurrentRow(0);
    m_status->setText(0, "Progress:");
    QWidget *columnChoice = makeColumnChoice();
    auto *finished = named<QPushButton>("Command3", "&Finished");

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeLabel("Label1", "Choose List to export:"));
    layout->addWidget(m_list);
    layout->addWidget(columnChoice);
    layout->addLayout(buttonRow({m_exportButton}, {new HelpButton(services, helpContext, this), finished}));
    layout->addWidget(m_status);

    const auto updateControls = [=, this] {
        for (QWidget *control : QList<QWidget *>{m_list, columnChoice, m_exportButton, finished})
            control->setEnabled(!m_job.isRunning());
        setCursor(m_job.isRunning() ? Qt::WaitCursor : Qt::ArrowCursor);
    };
    // The export cannot be stopped; a request to close, or to exit, waits for its end.
    stopOnClose(m_job);
    connect(&m_job, &Job::started, this, updateControls);
    connect(&m_job, &Job::finished, this, updateControls);
    connect(m_exportButton, &QPushButton::clicked, this, &ExportWindow::exportList);
    connect(finished, &QPushButton::clicked, this, &QWidget::close);
}

QWidget *ExportWindow::makeColumnChoice()
{
    auto *buttons = new QVBoxLayout;
    const auto addMove = [&](const QString &objectName, const QString &caption, QListWidget *from,
                             QListWidget *to, Amount amount) {
        auto *button = named<QPushButton>(objectName, caption);
        buttons->addWidget(button);
        const auto move = [=, this] { moveColumns(from, to, amount); };
        connect(button, &QPushButton::clicked, this, move);
        if (amount == Amount::Selected)
            connect(from, &QListWidget::doubleClicked, this, move);
    };
    addMove("Command1_0", "> Add", m_available, m_chosen, Amount::Selected);
    addMove("Command1_3", "Remove <", m_chosen, m_available, Amount::Selected);
    addMove("Command1_1", ">> Add all", m_available, m_chosen, Amount::All);
    addMove("Command1_2", "Remove all <<", m_chosen, m_available, Amount::All);

    auto *choice = new QWidget;
    auto *layout = new QHBoxLayout(choice);
    layout->setContentsMargins({});
    layout->addWidget(m_available);
    layout->addLayout(buttons);
    layout->addWidget(m_chosen);
    return choice;
}

void ExportWindow::moveColumns(QListWidget *from, QListWidget *to, Amount amount)
{
    const int selected = selectedRow(*from);
    if (amount == Amount::All) {
        while (from->count() > 0)
            to->addItem(from->takeItem(0));
    } else if (selected >= 0) {
        to->addItem(from->takeItem(selected));
        from->setCurrentRow(std::min(selected, from->count() - 1), QItemSelectionModel::ClearAndSelect);
    }
    m_exportButton->setEnabled(m_chosen->count() > 0);
}

QString ExportWindow::chooseFile()
{
    QString chosen = m_services.prompts.chooseFileToSave({.filter = "*.txt"});
    if (chosen.isEmpty() || !QFileInfo(chosen).suffix().isEmpty())
        return chosen;

    // The chooser has asked about the name as it was typed, not about this one.
    const QFileInfo file(chosen + ".txt");
    const bool mayWrite =
        !file.exists()
        || m_services.prompts.confirm(file.fileName() + " already exists.\nDo you want to replace it?",
                                      Prompts::Icon::Warning, Prompts::Button::No);
    return mayWrite ? file.filePath() : QString();
}

void ExportWindow::exportList()
{
    const SymbolExport::Order order{chooseFile(), m_list->currentData().toInt(), columnsIn(*m_chosen),
                                    m_status->setter(0)};
    if (!order.path.isEmpty())
        m_job.start([this, order](const std::stop_token &) { return m_export.run(order); });
}

} // namespace tarvello
