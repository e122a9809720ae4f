#pragma once

#include <QWebEngineView>

namespace tarvello {

/// Call before the QApplication is made.
void prepareWebEngine();

bool isWebAddress(const QUrl &url);

/// A web page that loads only http and https addresses, wherever they come from.
class WebView : public QWebEngineView
{
    Q_OBJECT

public:
    WebView();
};

} // namespace tarvello
