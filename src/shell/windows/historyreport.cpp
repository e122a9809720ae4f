#include "shell/windows/historyreport.h"

#include "runs/historyoutcomes.h"
#include "ui/controls.h"
#include "ui/dates.h"
#include "ui/grid.h"

#include <QBoxLayout>
#include <QPushButton>

namespace tarvello {

namespace {

Grid *makeGrid(const QString &objectName)
{
    return new Grid(objectName, {"Symbol", "Start Date", "End Date"});
}

QList<GridRow> rowsOf(const QList<HistoryOutcome> &outcomes)
{
    QList<GridRow> rows;
    for (const HistoryOutcome &outcome : outcomes)
        rows += GridRow{
            .cells = {outcome.symbol.code, dateText(outcome.range.first), dateText(outcome.range.last)}};
    return rows;
}

} // namespace

HistoryReport::HistoryReport(Services &services, QWidget *parent)
    : ReportDialog("historyreportform", "Historical Download Report", Image::HistoricalQuotes, parent)
{
    Grid *downloaded = makeGrid("ListView1");
    Grid *failed = makeGrid("ListView2");
    Grid *timedOut = makeGrid("ListView3");
    const QList<Section> sections = {
        {makeLabel("Label2", "Quotes downloaded: "), downloaded},
        {makeLabel("Label3", "Quotes not downloaded: \n"
                             "The server misses the data or\n"
                             "There were no trades these dates.\n"),
         failed},
        {makeLabel("Label4", "These quotes were not found:\n"
                             "A timeout occured on the server.\n"
                             "Try again later.\n"),
         timedOut},
    };
    auto *retry = named<QPushButton>("Command1", "&Click to download missing quotes");
    retry->setAutoDefault(false);
    layOut(services, sections, 4)->insertWidget(0, retry, 0, Qt::AlignHCenter);
    connect(retry, &QPushButton::clicked, this, &QDialog::accept);

    services.database.attempt(services.prompts, [&] {
        HistoryOutcomes outcomes(services.database);
        downloaded->setRows(rowsOf(outcomes.withResult(RangeResult::Succeeded)));
        failed->setRows(rowsOf(outcomes.withResult(RangeResult::Failed)));
        timedOut->setRows(rowsOf(outcomes.withResult(RangeResult::TimedOut)));
    });
    retry->setVisible(failed->rowCount() > 0 || timedOut->rowCount() > 0);
}

} // namespace tarvello
