#include "shell/windows/reportdialog.h"

#include "ui/controls.h"
#include "ui/grid.h"
#include "ui/help.h"

#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>

namespace tarvello {

namespace {

constexpr int helpContext = 180;

} // namespace

ReportDialog::ReportDialog(const QString &objectName, const QString &title, Image image, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(objectName);
    setWindowTitle(title);
    setWindowIcon(iconOf(image));
    resize(1080, 520);
}

QBoxLayout *ReportDialog::layOut(Services &services, const QList<Section> &sections, int explanationLines)
{
    auto *frames = new QHBoxLayout;
    for (const auto &[explanation, grid] : sections) {
        explanation->setWordWrap(true);
        explanation->setAlignment(Qt::AlignTop);
        explanation->setMinimumHeight(explanation->fontMetrics().lineSpacing() * explanationLines);
        auto *frame = named<QGroupBox>(QString("Frame%1").arg(frames->count() + 1));
        auto *frameLayout = new QVBoxLayout(frame);
        frameLayout->addWidget(explanation);
        frameLayout->addWidget(grid, 1);
        frames->addWidget(frame, 1);
    }
    auto *close = named<QPushButton>("isButton1", "&Close");
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(frames);
    layout->addLayout(buttonRow({}, {new HelpButton(services, helpContext, this, "cmdhelp"), close}));
    return layout;
}

} // namespace tarvello
