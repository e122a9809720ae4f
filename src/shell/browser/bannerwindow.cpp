#include "shell/browser/bannerwindow.h"

#include "shell/browser/webview.h"

#include <QBoxLayout>
#include <QEvent>
#include <QMdiSubWindow>

namespace tarvello {

BannerWindow::BannerWindow(Workspace &workspace, const Hosts &hosts)
    : ChildWindow("frmWeb", {}, Image::Web)
    , m_workspace(workspace)
{
    auto *page = new WebView;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->addWidget(page);
    page->load(hosts.url({.host = Host::MakerWeb, .path = "/20c/banner.asp"}));
}

BannerWindow *BannerWindow::open(Workspace &workspace, const Hosts &hosts)
{
    auto *window = new BannerWindow(workspace, hosts);
    workspace.open(window, Workspace::Placement::TopLeft, Workspace::Frame::Bare);

    auto *frame = static_cast<QMdiSubWindow *>(window->parentWidget());
    frame->setWindowFlags(frame->windowFlags() | Qt::WindowStaysOnTopHint);
    frame->show();

    workspace.viewport()->installEventFilter(window);
    window->coverWorkspace();
    return window;
}

bool BannerWindow::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::Resize)
        coverWorkspace();
    return false;
}

void BannerWindow::coverWorkspace()
{
    parentWidget()->setGeometry(m_workspace.viewport()->rect());
}

} // namespace tarvello
