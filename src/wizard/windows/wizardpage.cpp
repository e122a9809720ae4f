#include "wizard/windows/wizardpage.h"

#include "ui/controls.h"
#include "ui/images.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace tarvello {

namespace {

constexpr int pageHeight = 380;
constexpr int bandWidth = 104;

QLabel *makePicture(const QIcon &icon, int size)
{
    auto *picture = new QLabel;
    picture->setPixmap(icon.pixmap(size));
    return picture;
}

} // namespace

WizardPage::WizardPage(const Frame &frame, Prompts &prompts, QWidget *parent)
    : JobDialog(frame.objectName, frame.caption, prompts, frame.procedure + " of Form " + frame.objectName,
                parent)
    , m_title(makeParagraph(frame.title, "Label1"))
    , m_body(new QVBoxLayout)
    , m_footer(makeParagraph({}))
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowIcon(iconOf(Image::EasyConfiguration));
    setPalette(QPalette(QColor(0xef, 0xef, 0xef), Qt::white));
    setMinimumSize(frame.width, pageHeight);
    emphasize(m_title, 1.1);
    m_footer->hide();

    auto *line = named<QFrame>("Line1");
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);

    auto *content = new QVBoxLayout;
    content->setContentsMargins(16, 14, 14, 10);
    content->setSpacing(8);
    content->addWidget(m_title);
    content->addSpacing(4);
    content->addLayout(m_body);
    content->addStretch();
    content->addWidget(m_footer);
    content->addWidget(line);
    content->addLayout(makeButtons(frame.buttons));

    auto *layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(makeBand(frame.bandNote));
    layout->addLayout(content, 1);
    button(Next)->setFocus();
}

QWidget *WizardPage::makeBand(const QString &note)
{
    auto *band = named<QWidget>("Frame3");
    band->setFixedWidth(bandWidth);
    band->setAutoFillBackground(true);
    band->setPalette(QPalette(QColor(0, 0, 59)));

    auto *layout = new QVBoxLayout(band);
    layout->addSpacing(16);
    if (note.isEmpty())
        layout->addWidget(makePicture(iconOf(Image::EasyConfiguration), 72), 0, Qt::AlignHCenter);
    else
        layout->addWidget(makeParagraph(note));
    layout->addStretch();
    return band;
}

QLayout *WizardPage::makeButtons(const QList<Exit> &offered)
{
    m_buttons = {named<QPushButton>("command1", "&Cancel"), named<QPushButton>("Command2", "&Next"),
                 named<QPushButton>("command3", "&Back")};
    for (const Exit exit : {Back, Next, Cancel}) {
        keepRoomWhenHidden(button(exit));
        if (!offered.contains(exit))
            button(exit)->hide();
        connect(button(exit), &QPushButton::clicked, this, [this, exit] { press(exit); });
    }
    button(Next)->setDefault(true);
    return buttonRow({}, {button(Back), button(Next), button(Cancel)});
}

Task<> WizardPage::work(std::stop_token)
{
    co_return;
}

void WizardPage::press(Exit button)
{
    if (mayLeave(button))
        done(button);
}

QLabel *WizardPage::makeParagraph(const QString &text, const QString &objectName)
{
    QLabel *label = makeLabel(objectName, text);
    label->setWordWrap(true);
    return label;
}

QLabel *WizardPage::addText(const QString &text, const QString &objectName)
{
    QLabel *label = makeParagraph(text, objectName);
    m_body->addWidget(label);
    return label;
}

QWidget *WizardPage::addNotice(const QString &objectName, const QIcon &picture,
                               const QList<QLabel *> &paragraphs)
{
    auto *texts = new QVBoxLayout;
    for (QLabel *paragraph : paragraphs)
        texts->addWidget(paragraph);

    auto *notice = named<QWidget>(objectName);
    auto *layout = new QHBoxLayout(notice);
    layout->setContentsMargins(0, 4, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(makePicture(picture, 32), 0, Qt::AlignTop);
    layout->addLayout(texts, 1);
    m_body->addWidget(notice);
    return notice;
}

void WizardPage::setFooter(const QString &text)
{
    m_footer->setText(text);
    m_footer->show();
}

bool WizardPage::event(QEvent *event)
{
    // The user cannot resize a page, but it grows when its texts need more room.
    if (layout() && (event->type() == QEvent::Polish || event->type() == QEvent::LayoutRequest)) {
        const int width = std::max(minimumWidth(), layout()->totalMinimumSize().width());
        setFixedSize(width, std::max(minimumHeight(), layout()->totalHeightForWidth(width)));
    }
    return JobDialog::event(event);
}

} // namespace tarvello
