#include "ui/runbuttons.h"

#include "ui/controls.h"

#include <QBoxLayout>
#include <QPushButton>

namespace tarvello {

RunButtons::RunButtons(QWidget *window, QPushButton *help)
    : start(named<QPushButton>("Command1", "&Start download"))
    , stop(named<QPushButton>("commandstoppen", "S&top download"))
    , report(named<QPushButton>("rapportknop", "&View report"))
    , finished(named<QPushButton>("cmdFinished", "&Finished"))
    , row(buttonRow({start, stop, report}, {help, finished}))
{
    // The window shows the hourglass while it downloads; Stop is the one place where it does not.
    stop->setCursor(Qt::ArrowCursor);
    QObject::connect(finished, &QPushButton::clicked, window, &QWidget::close);
}

} // namespace tarvello
