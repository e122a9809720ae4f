#pragma once

#include "core/job.h"

#include <QDialog>

namespace tarvello {

/// A modal dialog that starts its work when it is shown. Asked to close, it stops the work, and closes when
/// that has ended.
class JobDialog : public QDialog
{
    Q_OBJECT

public:
    void done(int result) override;

    /// Leaves it for the end of the program, as its close box does; a dialog that has none leaves as its
    /// Cancel does.
    virtual void leave() { close(); }

protected:
    JobDialog(const QString &objectName, const QString &title, Prompts &prompts, const QString &procedure,
              QWidget *parent);

    virtual Task<> work(std::stop_token stop) = 0;

    /// For a dialog whose work starts with a button, and not when it is shown.
    void waitForStart() { m_startWhenShown = false; }

    void startWork();
    void showEvent(QShowEvent *event) override;

private:
    Job m_job;
    bool m_startWhenShown = true;
    std::optional<int> m_pendingResult;
};

} // namespace tarvello
