#include "shell/windows/compactwindow.h"

#include "shell/databasefile.h"
#include "shell/windows/maintenance.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/images.h"

#include <QBoxLayout>
#include <QLabel>

namespace tarvello {

namespace {

constexpr int helpContext = 50;
constexpr char procedure[] = "Command1_Click of Form compact";

} // namespace

CompactWindow::CompactWindow(Services &services, Maintenance &maintenance, QWidget *parent)
    : JobDialog("compact", "Compact/Repair Database", services.prompts, procedure, parent)
    , m_services(services)
    , m_maintenance(maintenance)
    , m_working(makeLabel("Label1", "Working, Please wait................."))
{
    setWindowIcon(iconOf(Image::Compact));
    setModal(false);
    waitForStart();

    emphasize(m_working);
    m_working->setAlignment(Qt::AlignCenter);
    m_working->setContentsMargins(40, 16, 40, 16);
    keepRoomWhenHidden(m_working);
    auto *start = named<QPushButton>("Command1", "&Start");
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_working);
    layout->addLayout(buttonRow({start}, {new HelpButton(services, helpContext, this)}));
    m_working->hide();

    connect(start, &QPushButton::clicked, this, &CompactWindow::startWork);
}

Task<> CompactWindow::work(std::stop_token stop)
{
    if (co_await m_maintenance.perform(this, procedure, [this] { return compact(); }, stop))
        accept();
    m_working->hide();
}

bool CompactWindow::compact()
{
    m_working->show();
    repaint();
    // The user cannot reach the window meanwhile: the work keeps the event loop waiting.
    if (!compactDatabase(m_services.database, m_services.prompts))
        return false;
    m_services.prompts.inform("Database Compact/Repair Succeeded");
    return true;
}

} // namespace tarvello
