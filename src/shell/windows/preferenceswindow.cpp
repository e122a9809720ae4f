#include "shell/windows/preferenceswindow.h"

#include "ui/controls.h"
#include "ui/help.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>

namespace tarvello {

using namespace std::chrono_literals;

namespace {

constexpr int helpContext = 40;

struct Switch
{
    QStringView objectName;
    QStringView caption;
    bool Settings::*setting;
    bool byDefault;
};

constexpr Switch switches[] = {
    {u"Check4", u"Adjust quotes for dividends and splits", &Settings::adjustSplits, true},
    {u"Check1", u"Write download-actions to log file", &Settings::logEnabled, false},
    {u"Check2", u"Do not change the name in the metastock database during downloading",
     &Settings::keepMetastockNames, false},
    {u"Check5", u"Do not download current quotes during historical download", &Settings::noCurrentQuotes,
     true},
    {u"Check6", u"Reject quotes with no volume (except for currencies and indices)",
     &Settings::rejectZeroVolume, false},
};

struct Numbers
{
    int first;
    int last;
    int step;
};

constexpr Numbers timeouts{30, 240, 5};
constexpr Numbers attempts{1, 5, 1};
constexpr Numbers delays{125, 10'000, 125};

/// A drop-down list that shows the number nearest to `value`, or none when that is off the list. `apply` gets
/// the number shown, now and at every change.
QComboBox *makeNumberList(const QString &objectName, Numbers numbers, qint64 value,
                          const std::function<void(int)> &apply)
{
    auto *list = named<QComboBox>(objectName);
    for (int number = numbers.first; number <= numbers.last; number += numbers.step)
        list->addItem(QString::number(number), number);
    list->setCurrentIndex(-1);
    QObject::connect(list, &QComboBox::currentIndexChanged, list, [list, apply](int index) {
        if (index >= 0)
            apply(list->itemData(index).toInt());
    });
    list->setCurrentIndex(list->findData(qRound64(double(value) / numbers.step) * numbers.step));
    return list;
}

QFormLayout *makeForm(QWidget *frame)
{
    auto *form = new QFormLayout(frame);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    return form;
}

} // namespace

PreferencesWindow::PreferencesWindow(Services &services)
    : ChildWindow("frmOptions", "General Preferences", Image::Preferences)
    , m_services(services)
    , m_settings(services.settings)
{
    // The start may have gone on without them, when another program held the database.
    if (!m_settings.loaded)
        initDatabase(services.database, services.prompts, m_settings);
    if (!m_settings.loaded)
        services.prompts.inform(unreadPreferencesShown, Prompts::Icon::Warning);
    m_shown = m_settings;

    auto *defaults = named<QPushButton>("Command2", "&Default");
    auto *cancel = named<QPushButton>("cmdCancel", "&Cancel");
    auto *finished = named<QPushButton>("Command1", "&Finished");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(makeGeneralFrame());
    layout->addWidget(makeDelayFrame());
    layout->addWidget(makeServerFrame());
    layout->addLayout(
        buttonRow({defaults}, {new HelpButton(services, helpContext, this, "cmdhelp"), cancel, finished}));

    connect(defaults, &QPushButton::clicked, this, &PreferencesWindow::setDefaults);
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(finished, &QPushButton::clicked, this, &QWidget::close);
}

QWidget *PreferencesWindow::makeGeneralFrame()
{
    const qint64 timeout = m_settings.requestTimeout.count();
    m_timeout = makeNumberList("Combo1", timeouts, timeout > timeouts.last ? timeouts.first : timeout,
                               [this](int seconds) { m_settings.requestTimeout = 1s * seconds; });
    m_attempts = makeNumberList("Combo2", attempts, m_settings.requestAttempts,
                                [this](int count) { m_settings.requestAttempts = count; });

    auto *frame = named<QGroupBox>("Frame1", "General");
    QFormLayout *form = makeForm(frame);
    form->addRow(makeLabel("Label1", "Time-out in seconds per request:"), m_timeout);
    form->addRow(makeLabel("Label2", "Number of retries for every request to the server:"), m_attempts);
    for (const Switch &entry : switches) {
        auto *box = named<QCheckBox>(entry.objectName.toString(), entry.caption.toString());
        box->setChecked(m_settings.*entry.setting);
        connect(box, &QCheckBox::toggled, this, [this, &entry](bool on) { m_settings.*entry.setting = on; });
        form->addRow(box);
        m_switches.emplace_back(box, entry.byDefault);
    }
    return frame;
}

QWidget *PreferencesWindow::makeDelayFrame()
{
    m_useDelay = named<QCheckBox>("Check3", "Use delay between Download requests");
    m_delayLabel = makeLabel("Label4", "Delay in Milliseconds");
    m_delay = makeNumberList("Combo3", delays, m_settings.requestInterval.count(),
                             [this](int delay) { m_settings.requestInterval = 1ms * delay; });
    keepRoomWhenHidden(m_delay);

    auto *frame = named<QGroupBox>("Frame3", "Delay");
    frame->setLayout(buttonRow({m_useDelay}, {m_delayLabel, m_delay}));
    keepRoomWhenHidden(m_delayLabel);
    showDelay();
    connect(m_useDelay, &QCheckBox::toggled, this, &PreferencesWindow::switchDelay);
    return frame;
}

QWidget *PreferencesWindow::makeServerFrame()
{
    m_region = named<QComboBox>("Combo4");
    m_region->addItem("US Server", "US");
    m_region->addItem("Australian Server", "AU");
    m_region->addItem("Asian Server", "SG");
    m_region->addItem("European Server", "EU");
    m_region->setCurrentIndex(m_region->findData(m_settings.quoteRegion));

    auto *frame = named<QGroupBox>("Frame2", "Server");
    makeForm(frame)->addRow(makeLabel("Label3", "Download current quotes from:"), m_region);
    return frame;
}

void PreferencesWindow::switchDelay(bool on)
{
    const QString warning =
        "   If you don't use this delay and you have a fast internet-connection then\n"
        "it is possible that the server thinks you are attacking him and disconnects you.\n"
        + QString(51, u' ') + "Are you sure?";
    m_settings.useDelay = on || !m_services.prompts.confirm(warning);
    m_services.settingsStore.writeFlag("Isdelay", m_settings.useDelay);
    showDelay();
}

void PreferencesWindow::showDelay()
{
    const QSignalBlocker noQuestion(m_useDelay);
    m_useDelay->setChecked(m_settings.useDelay);
    m_delayLabel->setVisible(m_settings.useDelay);
    m_delay->setVisible(m_settings.useDelay);
}

void PreferencesWindow::setDefaults()
{
    // A run may have raised the time-out while the list went on showing 30.
    m_settings.requestTimeout = 1s * timeouts.first;
    m_timeout->setCurrentIndex(0);
    m_attempts->setCurrentText("2");
    for (const auto &[box, byDefault] : std::as_const(m_switches))
        box->setChecked(byDefault);
    m_useDelay->setChecked(false);
    m_delay->setCurrentIndex(0);
    m_region->setCurrentIndex(0);
}

void PreferencesWindow::store()
{
    if (m_region->currentIndex() >= 0)
        m_settings.quoteRegion = m_region->currentData().toString();
    // What the window showed was never read, so only the user's changes go over the stored choices.
    if (!m_settings.loaded
        && !loadBeneathChanges(m_services.database, m_services.prompts, m_settings, m_shown)) {
        if (preferencesDiffer(m_settings, m_shown))
            storedOrSaid(m_services.prompts, StepResult::Ignored);
        return;
    }

    runProcedure(m_services.prompts, "Form_Unload of Form frmOptions",
                 [this] { storePreferences(m_services.database, m_services.prompts, m_settings); });
}

} // namespace tarvello
