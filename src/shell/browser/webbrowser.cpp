#include "shell/browser/webbrowser.h"

#include "shell/browser/webview.h"
#include "ui/images.h"

#include <QBoxLayout>
#include <QWebEnginePage>

namespace tarvello {

namespace {

constexpr char busyCaption[] = "Working...";

} // namespace

WebBrowser::WebBrowser() : m_view(new WebView)
{
    setObjectName("frmBrowser");
    setWindowIcon(iconOf(Image::Product));
    setAttribute(Qt::WA_DeleteOnClose);
    move(0, 0);
    resize(1039, 566);
    m_view->setObjectName("brwWebBrowser");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(m_view);

    // The title can arrive before or after the end of the loading.
    const auto showState = [this] {
        setWindowTitle(m_view->page()->isLoading() ? QString(busyCaption) : m_view->title());
    };
    connect(m_view->page(), &QWebEnginePage::loadingChanged, this, showState, Qt::QueuedConnection);
    connect(m_view, &WebView::titleChanged, this, showState);
}

void WebBrowser::navigate(const QUrl &address)
{
    if (!isWebAddress(address))
        return;
    setWindowTitle(busyCaption);
    m_view->load(address);
}

BuiltInBrowser::~BuiltInBrowser()
{
    delete m_window;
}

void BuiltInBrowser::showPage(const QUrl &address)
{
    // One that is no longer visible was closed, and is about to be deleted.
    if (!m_window || !m_window->isVisible())
        m_window = new WebBrowser;
    m_window->navigate(address);
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace tarvello
