#pragma once

#include <QPointer>
#include <QWidget>

namespace tarvello {

class WebView;

/// One web page in a window of its own, without an address bar.
class WebBrowser : public QWidget
{
    Q_OBJECT

public:
    WebBrowser();

    /// Does nothing unless the address is an http or https one.
    void navigate(const QUrl &address);

private:
    WebView *m_view;
};

/// Keeps the one browser window. The web engine starts only when the first page is asked for.
class BuiltInBrowser : public QObject
{
    Q_OBJECT

public:
    ~BuiltInBrowser() override;

    void showPage(const QUrl &address);

private:
    QPointer<WebBrowser> m_window;
};

} // namespace tarvello
