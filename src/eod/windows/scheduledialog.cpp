#include "eod/windows/scheduledialog.h"

#include "ui/controls.h"
#include "ui/help.h"
#include "ui/images.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QTimeEdit>

namespace tarvello {

namespace {

constexpr int helpContext = 90;

QTimeEdit *makePicker(const QString &objectName, QTime time)
{
    auto *picker = named<QTimeEdit>(objectName);
    picker->setDisplayFormat("HH:mm");
    picker->setWrapping(true);
    picker->setTime(time);
    picker->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    keepRoomWhenHidden(picker);
    return picker;
}

} // namespace

ScheduleDialog::ScheduleDialog(Services &services, const SymbolList &list, QWidget *parent)
    : QDialog(parent)
    , m_store(services.lists)
    , m_listId(list.id)
    , m_start(makePicker("dtStartTime", list.schedule.start))
    , m_stop(makePicker("DtStopTime", list.schedule.stop))
    , m_useInterval(named<QCheckBox>("Check1", "Use Interval:"))
    , m_interval(makePicker("dtInterval", list.schedule.interval))
    , m_skipWeekend(named<QCheckBox>("CheckWeekend", "Do not download on Saturday and Sunday"))
{
    setObjectName("frmSchedule");
    setWindowTitle("Scheduled download properties");
    setWindowIcon(iconOf(Image::Scheduler));

    auto *frame = named<QGroupBox>("Frame1", windowTitle());
    frame->setLayout(layOutFields(list));
    auto *finished = named<QPushButton>("Command1", "&Finished");
    auto *cancel = named<QPushButton>("cmdCancel", "&Cancel");
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(frame);
    layout->addLayout(
        buttonRow({}, {new HelpButton(services, helpContext, this, "cmdhelp"), cancel, finished}));
    finished->setDefault(true);

    m_useInterval->setChecked(list.schedule.interval != QTime(0, 0));
    m_interval->setVisible(m_useInterval->isChecked());
    m_skipWeekend->setChecked(list.schedule.skipWeekend);

    connect(m_useInterval, &QCheckBox::toggled, this, [this](bool use) {
        m_interval->setVisible(use);
        m_interval->setTime({0, 1});
    });
    connect(finished, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QLayout *ScheduleDialog::layOutFields(const SymbolList &list)
{
    QLabel *format = makeLabel("Label6", "Format  HH:MM");
    QFont font = format->font();
    font.setBold(true);
    font.setItalic(true);
    format->setFont(font);

    auto *form = new QFormLayout;
    form->addRow(makeLabel("Label1", "List Name: "), makeLabel("lblName", list.name));
    form->addRow(makeLabel("Label2", "Export format: "),
                 makeLabel("lblExport", exportFormatName(list.target.format)));
    form->addRow(makeLabel("Label3", "Folder: "), makeLabel("lblFolder", list.target.folder));
    form->addRow(QString(), format);
    form->addRow(makeLabel("Label4", "Start Downloading: "), m_start);
    form->addRow(makeLabel("Label5", "Stop Downloading: "), m_stop);
    form->addRow(m_useInterval, m_interval);
    form->addRow(m_skipWeekend);
    return form;
}

void ScheduleDialog::accept()
{
    const Schedule schedule{
        .start = m_start->time(),
        .stop = std::max(m_start->time(), m_stop->time()),
        .interval = m_useInterval->isChecked() ? m_interval->time() : QTime(0, 0),
        .skipWeekend = m_skipWeekend->isChecked(),
    };
    m_store.writeDataSchedule(m_listId, schedule);
    QDialog::accept();
}

} // namespace tarvello
