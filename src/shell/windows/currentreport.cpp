#include "shell/windows/currentreport.h"

#include "core/runresults.h"
#include "ui/controls.h"
#include "ui/grid.h"

#include <QBoxLayout>
#include <QPushButton>

namespace tarvello {

namespace {

QList<GridRow> rowsOf(const QStringList &codes)
{
    QList<GridRow> rows;
    for (const QString &code : codes)
        rows += GridRow{.cells = {code}};
    return rows;
}

} // namespace

CurrentReport::CurrentReport(Services &services, QWidget *parent)
    : ReportDialog("reportform", "Current Download Report", Image::CurrentQuotes, parent)
    , m_services(services)
    , m_failed(new Grid("ListView1", {"Symbol"}))
    , m_notFound(new Grid("ListView2", {"Symbol"}))
    , m_changed(new Grid("ListView3", {"Old Symbol", "New Symbol"}))
    , m_rejected(new Grid("ListView4", {"Symbol"}))
{
    const QList<Section> sections = {
        {makeLabel("Label3", "These Symbols have not been downloaded.\n"
                             "Probably due to a bad connection with the server.\n"
                             "Try again later to download the quotes.\n"),
         m_failed},
        {makeLabel("Label4", "These Symbols were not found.\n"
                             "The Symbols probably don't exist anymore.\n"
                             "Try again later or click on the remove Button.\n"),
         m_notFound},
        {makeLabel("Label2", "These Symbols have changed.\nChanges have been made in the database.\n"),
         m_changed},
        {makeLabel("Label1",
                   "The following Quotes were not updated due to lack of trade or since no volume was found"),
         m_rejected},
    };
    layOut(services, sections, 7);
    auto *remove = named<QPushButton>("Command1", "&Remove symbols from database");
    remove->setAutoDefault(false);
    m_notFound->parentWidget()->layout()->addWidget(remove);
    setTabOrder(m_notFound, remove);

    connect(remove, &QPushButton::clicked, this, &CurrentReport::removeNotFound);
    services.database.attempt(services.prompts, [this] { fill(); });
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
    if (m_notFound->rowCount() == 0
        || !m_services.prompts.confirm("Delete Symbols?", Prompts::Icon::None, Prompts::Button::No))
        return;
    m_services.database.attempt(m_services.prompts, [this] {
        RunResults(m_services.database).removeNotFoundSymbols();
        m_notFound->setRows({});
    });
}

} // namespace tarvello
