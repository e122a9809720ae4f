#pragma once

#include "core/job.h"
#include "ui/images.h"

#include <QWidget>

namespace tarvello {

/// A window inside the main window. It is deleted once it has closed, and never closes before its job has
/// ended.
class ChildWindow : public QWidget
{
    Q_OBJECT

public:
    /// `size` is where it starts; the layout may ask for more.
    ChildWindow(const QString &objectName, const QString &title, Image image, QSize size = {});

    QSize sizeHint() const override { return QWidget::sizeHint().expandedTo(m_startSize); }

    /// It was asked to close, and will as soon as its job has wound down.
    bool isClosing() const { return m_closeWhenIdle; }

    /// The program ends, and closes it soon: stops its job, after which it no longer refuses to close, and
    /// counts as closing, so that it starts nothing more, such as a run that follows the one it stopped.
    void stopWork();

    /// A request to close would now be answered with "Please first stop downloading".
    bool refusesToClose() const;

    /// Stores what the window keeps of itself when it closes. A save of the desktop session asks for it while
    /// the window stays.
    virtual void store() {}

signals:
    void closed();

protected:
    /// While the job runs, a request to close is answered with "Please first stop downloading".
    void refuseCloseDuring(Job &job, Prompts &prompts, Prompts::Icon icon = Prompts::Icon::None);

    /// While the job runs, a request to close stops it, and the window closes when it has ended.
    void stopOnClose(Job &job);

    /// The last thing before the window goes, however it was closed.
    virtual void aboutToClose() {}

    void closeEvent(QCloseEvent *event) override;

private:
    QSize m_startSize;
    Job *m_job = nullptr;
    std::function<void()> m_refuse;
    bool m_closeWhenIdle = false;
    bool m_closed = false;
};

} // namespace tarvello
