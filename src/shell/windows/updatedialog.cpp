#include "shell/windows/updatedialog.h"

#include "core/product.h"
#include "shell/installer.h"
#include "ui/controls.h"
#include "ui/statuspanels.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>

namespace tarvello {

namespace {

enum Panel { CaptionPanel, CountPanel, PanelCount };

} // namespace

UpdateDialog::UpdateDialog(Services &services, double offeredVersion, TakeTurn takeTurn, QWidget *parent)
    : JobDialog("versieform", QString("Update %1").arg(programName), services.prompts,
                "downloadUpdate of Form versieform", parent)
    , m_services(services)
    , m_offeredVersion(offeredVersion)
    , m_takeTurn(std::move(takeTurn))
    , m_phase(makeLabel("Label1", "Downloading Update......."))
    , m_status(new StatusPanels("StatusBar1", PanelCount))
{
    emphasize(m_phase, 1.1);
    m_phase->setAlignment(Qt::AlignCenter);
    m_status->setText(CaptionPanel, "Downloading");
    m_status->setText(CountPanel, "0");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_phase, 1);
    layout->addWidget(m_status);
    resize(340, 115);
    waitForStart();
}

void UpdateDialog::begin()
{
    show();
    startWork();
}

Task<> UpdateDialog::work(std::stop_token stop)
{
    const WaitCursor waiting;
    // The run that is writing may finish; no other begins.
    Task<RunGate::Turn> entering = m_takeTurn(stop);

    InstallerDownload download(m_services, m_offeredVersion);
    connect(&download, &InstallerDownload::received, this,
            [this](qint64 bytes) { m_status->setText(CountPanel, QString::number(bytes)); });
    connect(&download, &InstallerDownload::writing, this,
            [this] { m_phase->setText("Writing update....."); });
    const QString installer = co_await download.downloadUpdate(stop);

    const RunGate::Turn turn = co_await std::move(entering);
    if (!stop.stop_requested()) {
        emit downloadEnded(installer);
        accept();
    } else if (!installer.isEmpty()) {
        files::deleteFolderTree(QFileInfo(installer).path());
    }
}

} // namespace tarvello
