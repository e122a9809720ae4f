#include "ui/jobdialog.h"

#include "ui/images.h"

namespace tarvello {

JobDialog::JobDialog(const QString &objectName, const QString &title, Prompts &prompts,
                     const QString &procedure, QWidget *parent)
    : QDialog(parent)
    , m_job(prompts, procedure)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setWindowIcon(iconOf(Image::Product));
    setModal(true);
    connect(&m_job, &Job::finished, this, [this] {
        if (m_pendingResult)
            QDialog::done(*m_pendingResult);
    });
}

void JobDialog::done(int result)
{
    if (!m_job.isRunning())
        return QDialog::done(result);
    if (!m_pendingResult)
        m_pendingResult = result;
    m_job.stop();
}

void JobDialog::startWork()
{
    if (isVisible())
        m_job.start([this](std::stop_token stop) { return work(std::move(stop)); });
}

void JobDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (std::exchange(m_startWhenShown, false))
        QMetaObject::invokeMethod(this, &JobDialog::startWork, Qt::QueuedConnection);
}

} // namespace tarvello
