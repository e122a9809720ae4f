#include "wizard/windows/packagespage.h"

#include "metastock/securitywriter.h"
#include "ui/controls.h"
#include "ui/dates.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>

namespace tarvello {

namespace {

constexpr char counterCaption[] = "Bytes downloaded:";

QString megabytes(qint64 bytes)
{
    return QLocale().toString(double(bytes) / 1e6, 'f', 2);
}

} // namespace

PackagesPage::PackagesPage(Services &services, const MetaStockServices &metaStock, WriterCatalog writers,
                           FolderIndexing indexFolders, WizardState &state, QWidget *parent)
    : WizardPage({.objectName = "Form9",
                  .title = "Downloading.........",
                  .buttons = {Cancel},
                  .caption = "Historical download",
                  .procedure = "Form_Load"},
                 services.prompts, parent)
    , m_services(services)
    , m_writers(std::move(writers))
    , m_indexFolders(std::move(indexFolders))
    , m_state(state)
    , m_task(addText("Current task:", "Label2"))
    , m_phase(addText({}, "Label3"))
    , m_detail(addText({}, "Label4"))
    , m_counterCaption(makeLabel("Label5", counterCaption))
    , m_counter(makeLabel("Label6"))
    , m_progress(makeProgressBar("ProgressBar1"))
    , m_failureHeading(makeParagraph("These markets could not be downloaded:", "Label7"))
    , m_summary(makeParagraph({}, "Label8"))
{
    SecurityWriter::addTo(m_writers, metaStock, SecurityWriter::Reach::IndexedFolders);
    button(Next)->setText("&Finish");
    body()->addLayout(buttonRow({m_counterCaption, m_counter}, {}));
    body()->addWidget(m_progress);
    body()->insertWidget(0, m_failureHeading);
    body()->insertWidget(1, m_summary);
    for (QWidget *later : QWidgetList{m_progress, m_failureHeading, m_summary})
        later->hide();
}

Task<> PackagesPage::work(std::stop_token)
{
    using Outcome = HistoryPackages::Outcome;
    HistoryPackages packages(m_services, m_writers, m_state, m_cancel.get_token());
    follow(packages);
    const Outcome outcome =
        co_await packages.load([this](const QString &root) { return m_indexFolders(root, this); });

    if (outcome == Outcome::GivenUp)
        done(Cancel);
    else if (outcome != Outcome::Stopped)
        showSummary(outcome == Outcome::Complete);
}

void PackagesPage::follow(const HistoryPackages &packages)
{
    const auto showIn = [this](QLabel *label) {
        return [this, label](const QString &text) {
            if (!isCancelled())
                label->setText(text);
        };
    };
    connect(&packages, &HistoryPackages::phaseChanged, this, showIn(m_phase));
    connect(&packages, &HistoryPackages::detailChanged, this, showIn(m_detail));
    connect(&packages, &HistoryPackages::downloadProgressed, this, &PackagesPage::showProgress);
    connect(&packages, &HistoryPackages::extractionStarted, this, &PackagesPage::clearProgress);
    connect(&packages, &HistoryPackages::downloadEnded, this,
            [this](bool arrived) { arrived ? m_progress->hide() : clearProgress(); });
}

void PackagesPage::showProgress(qint64 received, qint64 announced)
{
    if (isCancelled())
        return;
    m_counterCaption->setText(counterCaption);
    m_counter->setText(megabytes(received) + " of " + megabytes(announced) + " MB");
    progressSetter(m_progress)(int(received / 1000), int(announced / 1000));
    m_progress->show();
}

void PackagesPage::clearProgress()
{
    m_counterCaption->clear();
    m_counter->clear();
    m_progress->hide();
}

void PackagesPage::showSummary(bool complete)
{
    title()->setText("Next");
    for (QLabel *label : {m_task, m_phase, m_detail})
        label->clear();
    clearProgress();

    QString text;
    for (const ChosenMarket &chosen : std::as_const(m_state.markets)) {
        if (chosen.listFailed || chosen.packageFailed)
            text += chosen.market->failureName.toString() + "\r\n";
    }
    if (complete) {
        text =
            QString(
                "All data until %1 has been downloaded\r\n"
                "All data from %1 until now will be downloaded now with the historical downloader.\r\n\r\n")
                .arg(dateText(m_state.packageDate));
    }
    m_summary->setText(text);
    m_summary->show();
    m_failureHeading->setVisible(!complete);
    button(Next)->setVisible(complete);
    button(complete ? Next : Cancel)->setFocus();
}

void PackagesPage::press(Exit button)
{
    if (button == Cancel)
        cancel();
    else
        done(isCancelled() ? Cancel : Next);
}

void PackagesPage::cancel()
{
    using Button = Prompts::Button;
    if (m_services.prompts.show(
            {"Are you sure", Prompts::Icon::Question, {Button::Yes, Button::No}, "Easy Configuration"})
        != Button::Yes)
        return;

    m_cancel.request_stop();
    clearProgress();
    m_detail->clear();
    m_phase->setText("Task Aborted");
    button(Next)->show();
    button(Next)->setFocus();
    button(Cancel)->setEnabled(false);
}

} // namespace tarvello
