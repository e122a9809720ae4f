#include "wizard/windows/choicepages.h"

#include "core/product.h"
#include "ui/controls.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>

namespace tarvello {

namespace {

constexpr char clickNext[] = "Click Next to continue.";
constexpr int laterBox = 15;

/// Fills columns of `rows` from the top, in the order of the Tab key.
QGridLayout *addColumns(QVBoxLayout *body, const QList<QAbstractButton *> &buttons, int rows)
{
    auto *grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    body->addLayout(grid);
    for (int index = 0; index < buttons.size(); ++index)
        grid->addWidget(buttons.at(index), index % rows, index / rows);
    return grid;
}

/// An option button for each choice; `chosen` follows the one that is selected.
template<typename Choice>
QList<QAbstractButton *> makeOptions(std::span<const Choice> choices, const Choice *&chosen)
{
    QList<QAbstractButton *> options;
    for (const Choice &choice : choices) {
        auto *option =
            named<QRadioButton>("Option1_" + QString::number(choice.option), choice.caption.toString());
        option->setChecked(&choice == chosen);
        QObject::connect(option, &QRadioButton::toggled, option, [&chosen, &choice](bool selected) {
            if (selected)
                chosen = &choice;
        });
        options += option;
    }
    return options;
}

} // namespace

IntroPage::IntroPage(Prompts &prompts, std::optional<bool> hasLists, QWidget *parent)
    : WizardPage({"Form1", "Introduction", {Next, Cancel}}, prompts, parent)
{
    const QString product(programName);
    addText("In this section you will be asked questions to configure " + product
            + " in accordance with your preferences.");

    const QList<QLabel *> warning = {
        makeParagraph("WARNING"),
        // Lists that could not be read may be there all the same.
        makeParagraph(hasLists
                          ? product + " has found a previous installation and configuration."
                          : "The stored lists could not be read, so there may be a previous installation "
                            "and configuration."),
        makeParagraph(
            "Easy Configuration will replace all previous settings. If you want to keep your settings "
            "please click on Cancel."),
    };
    for (QLabel *paragraph : warning)
        emphasize(paragraph, paragraph == warning.first() ? 1.6 : 1);
    addNotice("Frame2", style()->standardIcon(QStyle::SP_MessageBoxWarning), warning)
        ->setHidden(!hasLists.value_or(true));

    // It has the name that Back has on the other pages.
    button(Back)->setObjectName({});
    auto *cancel = named<QPushButton>("command3", "&Cancel");
    connect(cancel, &QPushButton::clicked, this, [this] { press(Cancel); });
    body()->addWidget(cancel, 0, Qt::AlignHCenter);
    setFooter("Click Next to start the configuration.");
}

MarketsPage::MarketsPage(Prompts &prompts, WizardState &state, QWidget *parent)
    : WizardPage({"Form2", "Choose Market", {Next, Cancel}}, prompts, parent)
    , m_prompts(prompts)
    , m_state(state)
{
    for (const int number : {0, 2, 5, 6, 9, 10, 14, 8, 11, 1, 3, 12, 13})
        addBox(number, std::ranges::find(wizardMarkets(), number, &WizardMarket::box)->caption.toString());
    addBox(laterBox, "I will setup my lists later");
    for (const ChosenMarket &chosen : std::as_const(state.markets))
        box(chosen.market->box)->setChecked(true);

    constexpr int rows = 7;
    addText("Please choose the market or markets you wish to add to your Download list. You may later add or "
            "remove markets or individual securities.");
    QLabel *hint = makeLabel({}, "by choosing List Manament");
    hint->setIndent(20);
    QList<QAbstractButton *> inOrder;
    for (const auto &[number, shown] : std::as_const(m_boxes))
        inOrder += shown;
    addColumns(body(), inOrder, rows)->addWidget(hint, rows, 1);
    addText("If the market is not listed here you can add the market or securities later.");
    setFooter(clickNext);
}

void MarketsPage::addBox(int number, const QString &caption)
{
    auto *checkBox = named<QCheckBox>("Check1_" + QString::number(number), caption);
    m_boxes.emplace_back(number, checkBox);
    // Not in a button group: its boxes would be one stop for the Tab key, with no arrow keys between them.
    connect(checkBox, &QCheckBox::clicked, this, [this] {
        if (!box(laterBox)->isChecked())
            return;
        for (const WizardMarket &market : wizardMarkets())
            box(market.box)->setChecked(false);
    });
}

QCheckBox *MarketsPage::box(int number) const
{
    return std::ranges::find(m_boxes, number, &std::pair<int, QCheckBox *>::first)->second;
}

void MarketsPage::press(Exit button)
{
    if (button == Cancel)
        return done(Cancel);

    m_state.markets.clear();
    for (const WizardMarket &market : wizardMarkets()) {
        if (box(market.box)->isChecked())
            m_state.markets += ChosenMarket{&market};
    }

    if (box(laterBox)->isChecked()) {
        inform("  Wizard will not setup the markets.\r\n  To restart the wizard please go to\r\n"
               " Menu > Tools > Easy Configuration");
        done(Cancel);
    } else if (m_state.markets.isEmpty()) {
        inform("Please choose a market");
    } else {
        done(Next);
    }
}

void MarketsPage::inform(const QString &text)
{
    m_prompts.show({.text = text, .icon = Prompts::Icon::Information, .title = "Easy configuration"});
}

FolderPage::FolderPage(Prompts &prompts, WizardState &state, QWidget *parent)
    : WizardPage({"Form3", "Choose Location for Export Folder", {Back, Next, Cancel}}, prompts, parent)
    , m_prompts(prompts)
    , m_state(state)
    , m_folder(named<QLineEdit>("Text1", state.baseFolder))
{
    m_folder->setEnabled(false);
    auto *browseButton = named<QPushButton>("isButton1", "B&rowse");
    connect(browseButton, &QPushButton::clicked, this, &FolderPage::browse);

    addText("This is the main folder for exported data (quotes)." + QString(programName)
            + " will automaticly add subfolders inside the main folder as needed.");
    body()->addSpacing(12);
    addText("Choose location:");
    body()->addWidget(m_folder);
    body()->addWidget(browseButton, 0, Qt::AlignRight);
    setFooter(clickNext);
}

void FolderPage::browse()
{
    const QString folder = m_prompts.chooseFolder("Choose folder for exported data", m_state.baseFolder);
    if (!folder.isEmpty())
        m_folder->setText(m_state.baseFolder = folder);
}

bool FolderPage::mayLeave(Exit)
{
    constexpr qsizetype shortestFolder = 4;
    if (m_state.baseFolder.size() >= shortestFolder)
        return true;
    m_prompts.show(
        {.text = "Please choose a folder", .icon = Prompts::Icon::Critical, .title = "Easy Configuration"});
    return false;
}

FormatPage::FormatPage(Prompts &prompts, WizardState &state, QWidget *parent)
    : WizardPage({"Form4", "Choose Export Format", {Back, Next, Cancel}}, prompts, parent)
{
    addText("Please choose the format you want the data exported to.");
    addColumns(body(), makeOptions(wizardFormats(), state.format), 5)->setVerticalSpacing(10);
    setFooter(clickNext);
}

SoftwarePage::SoftwarePage(Prompts &prompts, WizardState &state, QWidget *parent)
    : WizardPage({"Form5", "Choose Software", {Back, Next, Cancel}}, prompts, parent)
{
    if (!state.metastockVersion)
        state.metastockVersion = &defaultMetastockVersion();
    addText("Are you using Metastock Charting Software?");
    addColumns(body(), makeOptions(metastockVersions(), state.metastockVersion), 4)->setVerticalSpacing(10);
    setFooter(clickNext);
}

} // namespace tarvello
