#include "shell/windows/currentreport.h"

#include "core/runresults.h"
#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/help.h"
#include "ui/images.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>

namespace tarvello {

namespace {

constexpr int helpContext = 180;

QList<GridRow> rowsOf(const QStringList &codes)
{
    QList<GridRow> rows;
    for (const QString &code : codes)
        rows += GridRow{.cells = {code}};
    return rows;
}

QGroupBox *section(const QString &objectName, QLabel *explanation, Grid *grid)
{
    // Room for the longest explanation in each, so that the lists start level.
    explanation->setWordWrap(true);
    explanation->setAlignment(Qt::AlignTop);
    explanation->setMinimumHeight(explanation->fontMetrics().lineSpacing() * 7);
    auto *frame = named<QGroupBox>(objectName);
    auto *layout = new QVBoxLayout(frame);
    layout->addWidget(explanation);
    layout->addWidget(grid, 1);
    return frame;
}

} // namespace

CurrentReport::CurrentReport(Services &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_failed(new Grid("ListView1", {"Symbol"}))
    , m_notFound(new Grid("ListView2", {"Symbol"}))
    , m_changed(new Grid("ListView3", {"Old Symbol", "New Symbol"}))
    , m_rejected(new Grid("ListView4", {"Symbol"}))
{
    setObjectName("reportform");
    setWindowTitle("Current Download Report");
    setWindowIcon(iconOf(Image::CurrentQuotes));
    resize(1080, 520);

    const QList<QGroupBox *> frames = {
        section("Frame1",
                makeLabel("Label3", "These Symbols have not been downloaded.\n"
                                    "Probably due to a bad connection with the server.\n"
                                    "Try again later to download the quotes.\n"),
                m_failed),
        section("Frame2",
                makeLabel("Label4", "These Symbols were not found.\n"
                                    "The Symbols probably don't exist anymore.\n"
                                    "Try again later or click on the remove Button.\n"),
                m_notFound),
        section("Frame3",
                makeLabel("Label2", "These Symbols have changed.\nChanges have been made in the database.\n"),
                m_changed),
        section(
            "Frame4",
            makeLabel(
                "Label1",
                "The following Quotes were not updated due to lack of trade or since no volume was found"),
            m_rejected),
    };
    auto *remove = named<QPushButton>("Command1", "&Remove symbols from database");
    remove->setAutoDefault(false);
    m_notFound->parentWidget()->layout()->addWidget(remove);
    auto *close = named<QPushButton>("isButton1", "&Close");
    close->setDefault(true);

    auto *sections = new QHBoxLayout;
    for (QGroupBox *frame : frames)
        sections->addWidget(frame, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(sections);
    layout->addLayout(buttonRow({}, {new HelpButton(services, helpContext, this, "cmdhelp"), close}));

    connect(remove, &QPushButton::clicked, this, &CurrentReport::removeNotFound);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    attempt(services.prompts, [this] { fill(); });
}

void CurrentReport::fill()
{
    RunResults results(m_services.database);
    m_failed->setRows(rowsOf(results.symbolsWith(RunResults::Problem::NotDownloaded)));
    m_notFound->setRows(rowsOf(results.symbolsWith(RunResults::Problem::NotFound)));
    m_rejected->setRows(rowsOf(results.symbolsWith(RunResults::Problem::Rejected)));
    QList<GridRow> changes;
    for (const TickerChange &change : results.tickerChanges())
        changes += GridRow{.cells = {change.oldCode, change.newCode}};
    m_changed->setRows(changes);
}

void CurrentReport::removeNotFound()
{
    if (m_notFound->rowCount() == 0 || !m_services.prompts.confirm("Delete Symbols?"))
        return;
    attempt(m_services.prompts, [this] {
        RunResults(m_services.database).removeNotFoundSymbols();
        m_notFound->setRows({});
    });
}

} // namespace tarvello
