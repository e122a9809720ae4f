#include "shell/windows/aboutdialog.h"

#include "core/product.h"
#include "ui/controls.h"
#include "ui/images.h"
#include "ui/webpages.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>

namespace tarvello {

namespace {

QLabel *boldLabel(const QString &objectName, const QString &text, double scale = 1)
{
    QLabel *label = makeLabel(objectName, text);
    emphasize(label, scale);
    return label;
}

QLayout *links(Services &services)
{
    auto *form = new QFormLayout;
    const auto addRow = [&](QLabel *label, const QString &objectName, const QString &text,
                            const Address &page) {
        QLabel *link = makeLink(objectName, text, [&services, page] { openWebPage(services, page); });
        emphasize(link);
        form->addRow(label, link);
    };
    const QString site = services.deployment.hosts.text({.host = Host::Web});
    addRow(boldLabel("Label1", "For more information visit:"), "Label3",
           site.isEmpty() ? QString("Tarvello on the Web") : site, homePage());
    addRow(boldLabel("Label2", "Technical Support:"), "Label4", "Click here to acces the support pages",
           supportPage());
    addRow(boldLabel("Label8", "What'snew:"), "Label5", "Click here to see what's new in this version",
           {.host = Host::Web, .path = "/new.htm"});
    return form;
}

} // namespace

AboutDialog::AboutDialog(Services &services, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName("frmSplash");
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    colours.setColor(QPalette::WindowText, colours.color(QPalette::Active, QPalette::Highlight));
    colours.setColor(QPalette::Link, QColor(128, 128, 255));
    setPalette(colours);

    auto *logo = named<QLabel>("logo");
    logo->setPixmap(iconOf(Image::Product).pixmap(56));
    auto *title = new QHBoxLayout;
    title->addStretch();
    title->addWidget(logo);
    title->addWidget(boldLabel("lblTarvello", programName, 3.6));
    title->addStretch();
    auto *close = named<QPushButton>("Command1", "&Close");
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *frame = new QFrame;
    frame->setFrameShape(QFrame::Box);
    auto *content = new QVBoxLayout(frame);
    content->setContentsMargins(40, 40, 40, 16);
    content->setSpacing(14);
    content->addLayout(title);
    content->addWidget(boldLabel("lblVersion", "Version " + programVersion().toString(), 1.3), 0,
                       Qt::AlignHCenter);
    content->addLayout(links(services));
    content->addWidget(
        boldLabel("Label7", "Platform: Windows 95, 98, ME, NT 4.0, Windows 2000/2003, XP, Vista, 7"), 0,
        Qt::AlignHCenter);
    content->addLayout(buttonRow({}, {close}));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(frame);
    close->setFocus();
}

void AboutDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    move(screen()->geometry().center() - rect().center());
}

} // namespace tarvello
