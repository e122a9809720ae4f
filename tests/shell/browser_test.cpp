#include "shell/browser/bannerwindow.h"
#include "shell/browser/webview.h"
#include "support/programtest.h"

#include <QApplication>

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

} // namespace tarvello::test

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
