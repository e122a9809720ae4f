#include "shell/browser/bannerwindow.h"
#include "shell/browser/webbrowser.h"
#include "shell/browser/webview.h"
#include "support/programtest.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

namespace tarvello::test {

using BrowserTest = ProgramTest;

TEST_F(BrowserTest, TheBannerCoversTheWorkspaceUntilTheProgramEnds)
{
    Workspace &workspace = mainWindow().workspace();
    const BannerWindow *banner = BannerWindow::open(workspace, services().deployment.hosts);
    waitUntil([this] { return !service.requests("maker_web /20c/banner.asp").isEmpty(); });

    mainWindow().showNormal();
    mainWindow().resize(900, 600);
    waitUntil([&] { return banner->size() == workspace.viewport()->size() && banner->width() <= 900; });
    exitProgram();
}

TEST_F(BrowserTest, OneWindowShowsEachPageInTurnAndNothingButWebPages)
{
    BuiltInBrowser browser;
    QObject::connect(&symbolWindows(), &SymbolWindows::pageRequested, &browser, &BuiltInBrowser::showPage);
    symbolWindows().showInfoPage(InfoPage::Profile, "acme");
    QWidget &window = waitForWindow("frmBrowser");
    EXPECT_EQ(window.windowTitle(), "Working...");
    waitUntil([&window] { return window.windowTitle().startsWith(u"Profile: Acme"); });

    browser.showPage(QUrl::fromLocalFile(installation.folder().deploymentFile()));
    EXPECT_EQ(child<WebView>(window, "brwWebBrowser").url().scheme(), "http");
    symbolWindows().showInfoPage(InfoPage::News, "tulp.as");
    waitUntil([&window] { return window.windowTitle().startsWith(u"News: Tulp"); });
}

TEST_F(BrowserTest, ALinkThatAsksForANewWindowIsFollowedInTheSameOne)
{
    const auto servePage = [this](const QString &path, const QByteArray &html) {
        service.route(path, [html](const standin::Request &) { return standin::Reply{html, "text/html"}; });
    };
    servePage("/story", "<title>Story</title>");
    servePage("/headlines", "<a id=story href=/story target=_blank>Read on</a>"
                            "<script>story.focus(); document.title = 'Headlines'</script>");
    BuiltInBrowser browser;
    browser.showPage(services().deployment.hosts.url({Host::Web, "/headlines"}));
    QWidget &window = waitForWindow("frmBrowser");
    waitUntil([&window] { return window.windowTitle() == u"Headlines"; });

    // Under load the engine can drop a key that comes before its page is ready for input, so the key is
    // pressed again until the story shows.
    QWidget *view = child<WebView>(window, "brwWebBrowser").focusProxy();
    QTimer pressAgain;
    QObject::connect(&pressAgain, &QTimer::timeout, view, [view] { QTest::keyClick(view, Qt::Key_Return); });
    pressAgain.start(std::chrono::seconds(1));
    QTest::keyClick(view, Qt::Key_Return);

    waitUntil([&window] { return window.windowTitle() == u"Story"; });
}

} // namespace tarvello::test

// The web engine does not free all that it holds at exit, and deletes an object of its own by the wrong size.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libQt6WebEngineCore\nleak:libudev\nleak:libfontconfig\n";
}

extern "C" const char *__asan_default_options()
{
    return "new_delete_type_mismatch=0";
}

int main(int argc, char *argv[])
{
    testing::InitGoogleMock(&argc, argv);
    const tarvello::test::Environment environment;
    tarvello::test::useLargeScreen();
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    qputenv("QT_QUICK_BACKEND", "software");
    tarvello::prepareWebEngine();
    const QApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
