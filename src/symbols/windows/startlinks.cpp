#include "symbols/windows/startlinks.h"

#include "ui/controls.h"
#include "ui/help.h"
#include "ui/images.h"
#include "ui/webpages.h"

#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

namespace tarvello {

namespace {

QGroupBox *linkFrame(const QString &objectName, const QString &title,
                     const QList<std::pair<Image, QLabel *>> &links)
{
    auto *frame = named<QGroupBox>(objectName, title);
    auto *layout = new QFormLayout(frame);
    for (const auto &[image, link] : links) {
        auto *picture = new QLabel;
        picture->setPixmap(iconOf(image).pixmap(16));
        layout->addRow(picture, link);
    }
    return frame;
}

constexpr char firstCaption[] = "Visit our web site";
constexpr char secondCaption[] = "Check for update";

void showHovered(QWidget &link, bool hovered)
{
    QPalette colours = link.palette();
    colours.setColor(QPalette::Link, hovered ? QColor(128, 128, 255) : colours.color(QPalette::ButtonText));
    link.setPalette(colours);
}

} // namespace

StartLinks::StartLinks(Services &services)
    : m_services(services)
    , m_firstLink(link("Label10", firstCaption, [this] { openTarget("label10tag"); }))
    , m_secondLink(link("Label12", secondCaption, [this] { followSecondLink(); }))
{
    const auto wizardLink = [this](const QString &objectName, const QString &text, Wizard wizard) {
        return link(objectName, text, [this, wizard] { emit wizardRequested(wizard); });
    };
    QLabel *help =
        link("Label14", "Open the help documentation", [this] { showHelp(m_services, helpContents, this); });

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(linkFrame(
        "Frame1", "Available Wizards:",
        {{Image::Intraday, wizardLink("Label2", "1 - Download intraday data", Wizard::IntradayGuide)},
         {Image::HistoricalQuotes,
          wizardLink("Label3", "2 - Download End Of Day data", Wizard::EndOfDayGuide)},
         {Image::EasyConfiguration,
          wizardLink("Label5", "3 - Setup your markets for EOD data", Wizard::EasyConfiguration)}}));
    layout->addWidget(
        linkFrame("Frame3", "Resources",
                  {{Image::Web, m_firstLink}, {Image::Update, m_secondLink}, {Image::Help, help}}));
    readSettings();
}

void StartLinks::readSettings()
{
    // Read whenever the page is activated, which is not asking for them: while another program holds the
    // database, the captions stay as they are.
    m_services.database.tryQuietly([this] {
        SettingsStore settings(m_services.database);
        const QString first = settings.readSetting("label10", firstCaption).trimmed();
        const QString second = settings.readSetting("label12", secondCaption).trimmed();
        m_firstLink->setText(first);
        m_secondLink->setText(second);
    });
}

bool StartLinks::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave)
        showHovered(*static_cast<QWidget *>(watched), event->type() == QEvent::Enter);
    return false;
}

QLabel *StartLinks::link(const QString &objectName, const QString &text, std::function<void()> activate)
{
    QLabel *label = makeLink(objectName, text, std::move(activate));
    showHovered(*label, false);
    label->installEventFilter(this);
    return label;
}

void StartLinks::followSecondLink()
{
    if (m_secondLink->text().contains(u"update", Qt::CaseInsensitive))
        emit updateCheckRequested();
    else
        openTarget("label12tag");
}

void StartLinks::openTarget(const QString &key)
{
    // A path alone is on the maker's site, wherever tarvello.ini says that is by now.
    const QString target = m_services.settingsStore.readSetting(key, "/").trimmed();
    if (target.startsWith(u'/'))
        openWebPage(m_services, {Host::MakerWeb, target});
    else if (!target.isEmpty())
        openAddress(m_services.prompts, QUrl::fromUserInput(target));
}

} // namespace tarvello
