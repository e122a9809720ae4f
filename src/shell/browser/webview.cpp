#include "shell/browser/webview.h"

#include "platform/processes.h"

#include <QCoreApplication>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>

namespace tarvello {

namespace {

class WebOnlyPage : public QWebEnginePage
{
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool) override { return isWebAddress(url); }
};

} // namespace

void prepareWebEngine()
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The engine's sandbox refuses to start for the superuser.
    if (processes::isSuperuser())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", qgetenv("QTWEBENGINE_CHROMIUM_FLAGS") + " --no-sandbox");
}

bool isWebAddress(const QUrl &url)
{
    return url.scheme() == u"http" || url.scheme() == u"https";
}

WebView::WebView()
{
    setObjectName("WebBrowser1");
    setPage(new WebOnlyPage(this));

    // There is one window, so a link that asks for another is followed here. Pop-ups stay shut.
    connect(page(), &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest &request) {
        if (request.isUserInitiated() && isWebAddress(request.requestedUrl()))
            load(request.requestedUrl());
    });
}

} // namespace tarvello
