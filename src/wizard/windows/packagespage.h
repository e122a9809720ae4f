#pragma once

#include "wizard/historypackages.h"
#include "wizard/windows/easyconfiguration.h"
#include "wizard/windows/wizardpage.h"

class QProgressBar;

namespace tarvello {

/// Loads the history packages as soon as it is shown. It is left with Next only when all of them were
/// written.
class PackagesPage : public WizardPage
{
    Q_OBJECT

public:
    PackagesPage(Services &services, const MetaStockServices &metaStock, WriterCatalog writers,
                 FolderIndexing indexFolders, WizardState &state, QWidget *parent);

private:
    Task<> work(std::stop_token stop) override;
    void press(Exit button) override;

    void follow(const HistoryPackages &packages);
    void showProgress(qint64 received, qint64 announced);
    void clearProgress();
    void showSummary(bool complete);
    void cancel();
    bool isCancelled() const { return m_cancel.stop_requested(); }

    Services &m_services;
    WriterCatalog m_writers;
    FolderIndexing m_indexFolders;
    WizardState &m_state;
    std::stop_source m_cancel; ///< stops the work, but leaves the page open

    QLabel *m_task;
    QLabel *m_phase;
    QLabel *m_detail;
    QLabel *m_counterCaption;
    QLabel *m_counter;
    QProgressBar *m_progress;
    QLabel *m_failureHeading;
    QLabel *m_summary;
};

} // namespace tarvello
