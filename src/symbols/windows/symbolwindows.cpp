#include "symbols/windows/symbolwindows.h"

#include "symbols/windows/databaseview.h"
#include "symbols/windows/exportwindow.h"
#include "symbols/windows/importwindow.h"
#include "symbols/windows/indicesview.h"
#include "symbols/windows/listeditor.h"
#include "symbols/windows/startlinks.h"
#include "symbols/windows/startpage.h"
#include "symbols/windows/symbolsearchwindow.h"
#include "ui/controls.h"
#include "ui/webpages.h"

#include <QPointer>

namespace tarvello {

SymbolWindows::SymbolWindows(Services &services, Workspace &workspace)
    : m_services(services)
    , m_workspace(workspace)
{}

void SymbolWindows::showStartPage()
{
    if (m_workspace.find<StartPage>())
        return;
    auto *page = new StartPage(m_services, m_workspace);
    connect(page, &StartPage::newListRequested, this, [this] { newList(); });
    connect(page, &StartPage::listRequested, this, &SymbolWindows::editList);
    connect(page, &StartPage::listDeleted, this, &SymbolWindows::refreshStartPage);
    connect(page, &StartPage::exitRequested, this, &SymbolWindows::exitRequested);
    connect(&page->links(), &StartLinks::updateCheckRequested, this, &SymbolWindows::updateCheckRequested);
    connect(&page->links(), &StartLinks::wizardRequested, this, [this](Wizard wizard) {
        if (wizard == Wizard::EasyConfiguration)
            emit easyConfigurationRequested();
        else
            emit guideRequested(wizard == Wizard::IntradayGuide ? Guide::Intraday : Guide::EndOfDay);
    });

    const QList<ChildWindow *> others = m_workspace.windows();
    m_workspace.open(page, Workspace::Placement::TopCentre, Workspace::Frame::Bare);
    if (!others.isEmpty()) {
        page->parentWidget()->lower();
        m_workspace.bringToFront(others.last());
    }
    refreshStartPage();
}

void SymbolWindows::refreshStartPage()
{
    auto *page = m_workspace.find<StartPage>();
    if (!page)
        return showStartPage();
    page->refreshList();
    if (const std::optional<Guide> guide = std::exchange(m_waitingGuide, std::nullopt);
        guide && page->hasLists())
        emit guideResumed(*guide);
}

void SymbolWindows::readStartPageAgain()
{
    if (auto *page = m_workspace.find<StartPage>())
        page->refreshIfUnread();
}

void SymbolWindows::newList(std::optional<ExportFormat> format)
{
    if (auto *page = m_workspace.find<StartPage>()) {
        page->closeSearch();
        page->focusListEditor();
    }
    if (m_workspace.find<ListEditor>())
        return;
    openEditor({.target = m_lastEdited.target, .connectionString = m_lastEdited.connectionString});
    if (format)
        m_workspace.find<ListEditor>()->chooseFormat(*format);
}

void SymbolWindows::newListFor(Guide guide)
{
    m_waitingGuide = guide;
    newList(guide == Guide::Intraday ? std::optional(ExportFormat::MetastockIntraday) : std::nullopt);
}

void SymbolWindows::editList(int listId)
{
    const WaitCursor waiting;
    if (const std::optional<SymbolList> list = m_services.lists.getList(listId))
        openEditor(m_lastEdited = *list);
}

void SymbolWindows::openEditor(const SymbolList &list)
{
    auto *editor = new ListEditor(m_services, *this, m_workspace, list);
    connect(editor, &ListEditor::saved, this, [this](const SymbolList &saved) { m_lastEdited = saved; });
    connect(editor, &ListEditor::finished, this, &SymbolWindows::refreshStartPage);
    m_workspace.open(editor);
}

void SymbolWindows::closeListEditor()
{
    if (auto *editor = m_workspace.find<ListEditor>())
        editor->close();
}

void SymbolWindows::symbolsAdded(int listId, const QStringList &codes)
{
    if (auto *editor = m_workspace.find<ListEditor>(); editor && editor->listId() == listId)
        editor->showAdded(codes);
}

/// One that is winding down its search in order to close does not count.
SymbolSearchWindow *SymbolWindows::findSearchWindow() const
{
    for (ChildWindow *window : m_workspace.windows()) {
        if (auto *search = qobject_cast<SymbolSearchWindow *>(window); search && !search->isClosing())
            return search;
    }
    return nullptr;
}

SymbolSearchWindow *SymbolWindows::searchWindow()
{
    SymbolSearchWindow *window = findSearchWindow();
    if (window)
        m_workspace.bringToFront(window);
    else
        m_workspace.open(window = new SymbolSearchWindow(m_services, *this));
    return window;
}

void SymbolWindows::showSearch()
{
    searchWindow();
}

void SymbolWindows::showComponents(const QString &index, SearchWindow reuse)
{
    if (auto *open = findSearchWindow(); open && (reuse == SearchWindow::Replace || open->job().isRunning()))
        open->close();
    if (!findSearchWindow())
        searchWindow()->hideForm();
    searchWindow()->listComponents(index);
}

Task<> SymbolWindows::listMarket(QString market, std::stop_token stop)
{
    if (auto *open = findSearchWindow(); open && open->job().isRunning())
        open->close();
    const QPointer window = searchWindow();
    Wakeup ended;
    connect(&window->job(), &Job::finished, &ended, &Wakeup::wake);
    window->listMarket(market);
    const std::stop_callback onStop(stop, [window] {
        if (window)
            window->job().stop();
    });
    co_await ended;
}

void SymbolWindows::showDatabase()
{
    m_workspace.showSingle(
        [this] { return new DatabaseView(m_services, *this, DatabaseView::Purpose::Browse); });
}

void SymbolWindows::showIndices()
{
    m_workspace.showSingle([this] { return new IndicesView(m_services, *this); });
}

QList<SymbolList> SymbolWindows::listsToOffer(const QString &complaint)
{
    const QList<SymbolList> lists = m_services.lists.lists(ListStore::Filter::All);
    if (lists.isEmpty())
        m_services.prompts.inform(complaint, Prompts::Icon::Critical);
    return lists;
}

void SymbolWindows::showImport()
{
    if (const QList<SymbolList> lists = listsToOffer("No list to import, first create a list");
        !lists.isEmpty())
        m_workspace.showSingle([&] { return new ImportWindow(m_services, *this, lists); });
}

void SymbolWindows::showExport()
{
    if (const QList<SymbolList> lists = listsToOffer("No lists to export, first create lists");
        !lists.isEmpty())
        m_workspace.showSingle([&] { return new ExportWindow(m_services, lists); });
}

void SymbolWindows::showInfoPage(InfoPage page, const QString &symbol)
{
    const std::optional<Address> address = infoPageAddress(page, symbol);
    if (const std::optional<QUrl> url = address ? urlForUser(m_services, *address) : std::nullopt)
        emit pageRequested(*url);
}

} // namespace tarvello
