#pragma once

#include "core/services.h"
#include "ui/jobdialog.h"

class QLabel;

namespace tarvello {

class StatusPanels;

/// Shows the installer's download. Closing it cancels the update.
class UpdateDialog : public JobDialog
{
    Q_OBJECT

public:
    /// Waits until the work that must not be cut short is over.
    using TakeTurn = std::function<Task<RunGate::Turn>(std::stop_token)>;

    /// Fetches the installer of the release `offeredVersion`.
    UpdateDialog(Services &services, double offeredVersion, TakeTurn takeTurn, QWidget *parent);

    /// Shows it and starts at once, before the run that made the offer can take its turn at the gate.
    void begin();

signals:
    /// No run is writing any more, and the program is to end. `installer` is empty when the download failed.
    void downloadEnded(const QString &installer);

protected:
    Task<> work(std::stop_token stop) override;

private:
    Services &m_services;
    double m_offeredVersion;
    TakeTurn m_takeTurn;
    QLabel *m_phase;
    StatusPanels *m_status;
};

} // namespace tarvello
