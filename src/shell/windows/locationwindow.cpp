#include "shell/windows/locationwindow.h"

#include "shell/windows/maintenance.h"
#include "ui/controls.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

namespace tarvello {

LocationWindow::LocationWindow(Services &services, Maintenance &maintenance, const Form &form)
    : ChildWindow(form.objectName, form.title, form.image, {620, 0})
    , m_services(services)
    , m_maintenance(maintenance)
    , m_procedure("Command4_Click of Form " + form.objectName)
    , m_job(services.prompts, m_procedure)
    , m_label(makeLabel("Label5"))
{
    auto *frame = named<QGroupBox>("Frame1", form.frameTitle);
    auto *chooseButton = named<QPushButton>("command1", form.chooseCaption);
    auto *startButton = named<QPushButton>("Command4", form.startCaption);
    auto *finishedButton = named<QPushButton>("Command3", "&Finished");
    frame->setStyleSheet("QGroupBox { font-weight: bold }");
    auto *frameLayout = new QHBoxLayout(frame);
    frameLayout->addWidget(m_label, 1);
    frameLayout->addWidget(chooseButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttonRow({startButton}, {finishedButton}));

    stopOnClose(m_job);
    connect(chooseButton, &QPushButton::clicked, this, &LocationWindow::choose);
    connect(startButton, &QPushButton::clicked, this,
            [this] { m_job.start([this](std::stop_token stop) { return run(std::move(stop)); }); });
    connect(finishedButton, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_job, &Job::started, frame, [frame] { frame->setEnabled(false); });
    connect(&m_job, &Job::finished, frame, [frame] { frame->setEnabled(true); });
}

void LocationWindow::setLocation(const QString &location, const QString &label)
{
    m_location = location;
    m_label->setText(label + location);
}

void LocationWindow::choose()
{
    runProcedure(m_services.prompts, "Command1_Click of Form " + objectName(), [this] {
        if (const QString chosen = chooseLocation(); !chosen.isEmpty())
            setLocation(chosen);
    });
}

Task<> LocationWindow::run(std::stop_token stop)
{
    if (const QString text = complaint(); !text.isEmpty())
        m_services.prompts.inform(text, Prompts::Icon::Critical);
    else if (co_await m_maintenance.perform(this, m_procedure, [this] { return work(); }, stop))
        close();
}

} // namespace tarvello
