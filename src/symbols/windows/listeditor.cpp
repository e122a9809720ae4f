#include "symbols/windows/listeditor.h"

#include "symbols/windows/exportoptions.h"
#include "symbols/windows/listsymbols.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/waitwindow.h"

#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace tarvello {

namespace {

constexpr int helpContext = 100;
constexpr int longestName = 49;

} // namespace

ListEditor::ListEditor(Services &services, SymbolNavigator &navigator, Workspace &workspace, SymbolList list)
    : ChildWindow("marketform", "List management", Image::Product, {900, 580})
    , m_services(services)
    , m_workspace(workspace)
    , m_list(std::move(list))
    , m_name(named<QLineEdit>("txtListname"))
    , m_symbols(new ListSymbols(services, navigator, m_list.id))
    , m_options(new ExportOptions(services.prompts, m_list.target.folder))
{
    m_name->setMaxLength(longestName);
    m_name->setMinimumWidth(fontMetrics().averageCharWidth() * longestName);
    auto *count = makeLabel("lblsymbollist", "0");
    emphasize(count);
    auto *cancel = named<QPushButton>("cmdCancel", "&Cancel");
    auto *finishButton = named<QPushButton>("cmdFinish", "&Finished");

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttonRow({new QLabel("List name:"), m_name}, {new QLabel("Symbols in list:"), count}));
    layout->addWidget(m_symbols, 1);
    layout->addWidget(m_options);
    layout->addLayout(
        buttonRow({}, {new HelpButton(services, helpContext, this, "cmdhelp"), cancel, finishButton}));

    connect(m_symbols, &ListSymbols::countChanged, count, qOverload<int>(&QLabel::setNum));
    connect(cancel, &QPushButton::clicked, this, &QWidget::close);
    connect(finishButton, &QPushButton::clicked, this, &ListEditor::finish);

    if (m_list.id == 0)
        return;
    m_name->setText(m_list.name);
    m_options->showTarget(m_list.target);
    m_symbols->showStoredMembers();
}

void ListEditor::chooseFormat(ExportFormat format)
{
    m_options->chooseFormat(format);
}

void ListEditor::showAdded(const QStringList &codes)
{
    m_symbols->showAdded(codes);
}

void ListEditor::showEvent(QShowEvent *)
{
    // The close box closes the frame; the program closes the window itself, and is asked nothing.
    parentWidget()->installEventFilter(this);
}

bool ListEditor::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::Close)
        return false;
    // Escape, or the question's own close box, is "not now": the window stays with its edits.
    const Prompts::Button answer =
        m_services.prompts.show({.text = "Do you want to save the list",
                                 .icon = Prompts::Icon::Question,
                                 .buttons = {Prompts::Button::Yes, Prompts::Button::No},
                                 .defaultButton = Prompts::Button::Yes,
                                 .escapeButton = Prompts::Button::Cancel});
    if (answer == Prompts::Button::No || (answer == Prompts::Button::Yes && saveAll()))
        return false;
    event->ignore();
    return true;
}

void ListEditor::finish()
{
    {
        const WaitCursor waiting;
        auto *notice = new WaitWindow(m_services.clock);
        m_workspace.open(notice, Workspace::Placement::TopCentre, Workspace::Frame::Bare);
        // The save is one transaction, during which the event loop does not run.
        notice->repaint();
        const bool isSaved = saveAll();
        QWidget *const focused = focusWidget();
        notice->close();
        if (!isSaved) {
            m_workspace.bringToFront(this);
            if (focused)
                focused->setFocus();
            return;
        }
    }
    close();
    emit finished();
}

bool ListEditor::saveAll()
{
    if (m_name->text().isEmpty()) {
        m_services.prompts.inform("Choose a Name", Prompts::Icon::Information);
        m_name->setFocus();
        return false;
    }
    const std::optional<ExportTarget> target = m_options->checkedTarget();
    if (!target || !m_symbols->completeRows())
        return false;

    m_list.name = m_name->text();
    m_list.target = *target;
    if (!m_services.lists.writeData(m_list, m_symbols->codes())) {
        showProcedureError(m_services.prompts, Error(Error::Database, "The list could not be saved"),
                           "saveAll of Form marketform");
        return false;
    }
    emit saved(m_list);
    return true;
}

} // namespace tarvello
