#include "symbols/windows/startpage.h"

#include "core/product.h"
#include "symbols/windows/findbar.h"
#include "symbols/windows/listeditor.h"
#include "symbols/windows/startlinks.h"
#include "ui/controls.h"
#include "ui/listchooser.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

namespace tarvello {

namespace {

QLabel *makeBanner()
{
    auto *banner = makeLabel("Label1", programName);
    banner->setAlignment(Qt::AlignCenter);
    banner->setFixedHeight(104);
    banner->setStyleSheet(
        "border-image: url(:/icons/banner.svg); color: red; font-size: 24pt; font-weight: bold");
    return banner;
}

} // namespace

StartPage::StartPage(Services &services, Workspace &workspace)
    : ChildWindow("frmBrowseLoans", "Getting started", Image::Product, {760, 470})
    , m_services(services)
    , m_workspace(workspace)
    , m_heading(makeLabel("Label6", "Lists already saved"))
    , m_lists(new SavedListsGrid)
    , m_modifyButton(button("btnModify", "&Modify List", [this] { modifyList(); }))
    , m_deleteButton(button("btnDelete", "&Delete List", [this] { deleteList(); }))
    , m_links(new StartLinks(services))
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    emphasize(m_heading);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 4, 12, 12);
    body->addWidget(m_heading);
    body->addWidget(m_lists, 1);
    body->addLayout(
        buttonRow({button("btnAdd", "&Add New List", [this] { emit newListRequested(); }), m_modifyButton,
                   m_deleteButton, button("cmdSearch", "&Search List", [this] { openSearch(); })},
                  {button("isButton1", "&Exit", [this] { askToExit(); })}));
    body->addWidget(m_links);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(makeBanner());
    layout->addLayout(body);

    connect(m_lists, &Grid::doubleClicked, this, &StartPage::modifyList);
    connect(m_links, &StartLinks::wizardRequested, this, &StartPage::closeSearch);
    connect(&workspace, &QMdiArea::subWindowActivated, m_links, [this](const QMdiSubWindow *frame) {
        if (frame && frame->widget() == this) {
            m_links->readSettings();
            refreshIfUnread();
        }
    });
}

bool StartPage::hasLists() const
{
    return m_lists->rowCount() > 0;
}

void StartPage::refreshList()
{
    showLists(m_services.lists.readLists(ListStore::Filter::All));
}

void StartPage::refreshIfUnread()
{
    if (!m_unread)
        return;
    std::optional<QList<SymbolList>> lists;
    m_services.database.tryQuietly([&] { lists = m_services.lists.findLists(ListStore::Filter::All); });
    showLists(lists);
}

void StartPage::showLists(const std::optional<QList<SymbolList>> &lists)
{
    // Those shown before stay, and so does what can be done with them.
    m_unread = !lists;
    if (lists)
        m_lists->showLists(*lists);
    m_modifyButton->setEnabled(hasLists());
    m_deleteButton->setEnabled(hasLists());
    m_heading->setText(m_unread     ? QString("The stored lists could not be read")
                       : hasLists() ? QString("The lists listed below are currently stored")
                                    : QString("There are no lists defined"));
}

void StartPage::closeSearch()
{
    if (auto *bar = m_workspace.find<FindBar>())
        bar->close();
}

bool StartPage::focusListEditor()
{
    auto *editor = m_workspace.find<ListEditor>();
    if (!editor)
        return false;
    m_workspace.bringToFront(editor);
    parentWidget()->lower();
    return true;
}

/// Every button first closes the find bar.
QPushButton *StartPage::button(const QString &objectName, const QString &caption,
                               std::function<void()> action)
{
    auto *made = named<QPushButton>(objectName, caption);
    connect(made, &QPushButton::clicked, this, &StartPage::closeSearch);
    connect(made, &QPushButton::clicked, this, std::move(action));
    return made;
}

void StartPage::modifyList()
{
    if (!focusListEditor() && m_lists->selectedId() != 0)
        emit listRequested(m_lists->selectedId());
}

void StartPage::deleteList()
{
    const int listId = m_lists->selectedId();
    if (focusListEditor() || listId == 0
        || !m_services.prompts.confirm("Are you sure you want to delete this list\n", Prompts::Icon::Critical,
                                       Prompts::Button::No))
        return;
    if (m_services.lists.deleteList(listId))
        emit listDeleted();
}

void StartPage::openSearch()
{
    if (!hasLists())
        return;
    m_lists->goToRow(0);
    auto *bar = new FindBar(m_services.prompts, *m_lists);
    connect(bar, &FindBar::found, this, [this] {
        m_workspace.bringToFront(this);
        m_lists->setFocus();
    });
    m_workspace.open(bar, Workspace::Placement::TopCentre, Workspace::Frame::Bare);
    QWidget *frame = bar->parentWidget();
    frame->move(frame->x(), parentWidget()->geometry().bottom() + 1);
}

void StartPage::askToExit()
{
    if (m_services.prompts.confirm(QString("Exit ") + programName, Prompts::Icon::Question))
        emit exitRequested();
}

} // namespace tarvello
