#include "ui/childwindow.h"

#include <QCloseEvent>

namespace tarvello {

ChildWindow::ChildWindow(const QString &objectName, const QString &title, Image image, QSize size)
    : m_startSize(size)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setWindowIcon(iconOf(image));
}

void ChildWindow::stopWork()
{
    m_closeWhenIdle = true;
    if (m_job)
        m_job->stop();
}

bool ChildWindow::refusesToClose() const
{
    return m_job && m_job->isRunning() && m_refuse && !m_job->isStopping();
}

void ChildWindow::refuseCloseDuring(Job &job, Prompts &prompts, Prompts::Icon icon)
{
    stopOnClose(job);
    m_refuse = [&prompts, icon] { prompts.inform("Please first stop downloading", icon); };
}

void ChildWindow::stopOnClose(Job &job)
{
    m_job = &job;
    connect(&job, &Job::finished, this, [this] {
        if (std::exchange(m_closeWhenIdle, false))
            close();
    });
}

void ChildWindow::closeEvent(QCloseEvent *event)
{
    if (m_job && m_job->isRunning()) {
        event->ignore();
        if (refusesToClose()) {
            setFocus();
            m_refuse();
        } else {
            m_closeWhenIdle = true;
            m_job->stop();
        }
        return;
    }
    if (!std::exchange(m_closed, true)) {
        aboutToClose();
        store();
        emit closed();
    }
}

} // namespace tarvello
