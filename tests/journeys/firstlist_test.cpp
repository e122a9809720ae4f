#include "support/programtest.h"

#include <QTest>

namespace tarvello::test {

using testing::ElementsAre;

using FirstList = ProgramTest;

TEST_F(FirstList, ANewUserFindsACompanyPutsItInAListAndDownloadsIt)
{
    const QString folder = installation.makeFolder("quotes");
    QWidget &editor = startNewList("My shares", folder);

    QWidget &search = open("menuTickersearch", "browser");
    typeInto(search, "Text1", "acme");
    QTest::keyClick(&child(search, "Text1"), Qt::Key_Return);
    waitUntil([&search] { return child(search, "CommandAddSelected").isEnabled(); });
    click(search, "CommandAddSelected");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre("1 Symbols added to Database"));
    click(search, "Command33");

    pickFirstSymbol(editor, "NYSE New York");
    click(editor, "cmdFinish");

    QWidget &downloader = open("menudownloadnow", "Autodownload");
    clickRow(downloader, "ListView1", 0);
    QTest::keyClick(&child(downloader, "ListView1"), Qt::Key_Space);
    download(downloader);
    EXPECT_THAT(files::read(folder + "ACME.ASC"), Has("20260615," + latestDay("ACME").open.toByteArray()));
    exitProgram();
}

} // namespace tarvello::test
