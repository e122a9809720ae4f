#include "symbols/foldertest.h"
#include "symbolstest.h"

#include <QTest>

namespace tarvello::test {

class ListEditorTest : public SymbolsTest
{
protected:
    /// "extension|open interest|folder|what is enabled"
    static QString optionsOf(const QWidget &editor)
    {
        return QStringList{textOf(editor, "cboExtension"), textOf(editor, "cboOI"),
                           textOf(editor, "txtFolder"),
                           enabledAmong(editor, {"cboExtension", "cboOI", "isButton1"}).join(u' ')}
            .join(u'|');
    }
};

TEST_F(ListEditorTest, AStoredListOpensUnderTheRulesOfItsFormat)
{
    const std::pair<ExportTarget, QString> cases[] = {
        {{ExportFormat::Amibroker, "/a/", ".TXT", true}, "|||"},
        {{ExportFormat::MetastockEod, "/a", ".TXT", true}, "|No|/a|isButton1"},
        {{ExportFormat::PrnPerSymbol, "/a/", ".TXT", true}, ".TXT|No|/a/|cboExtension isButton1"},
        {{ExportFormat::Ascii, "/a/", ".XYZ"}, ".ASC|No|/a/|cboExtension isButton1"},
        {{ExportFormat::PrnAllSymbols, "/a/", {}, true}, ".PRN|Yes|/a/|cboExtension cboOI isButton1"},
        {{ExportFormat::Vikingen, "/a/", {}}, "||/a/|isButton1"},
        {{ExportFormat::Database, "/a/", ".TXT"}, "||/a/|"},
    };
    for (const auto &[target, expected] : cases) {
        const int id = addList(services(), "List", target, {}).id;
        QWidget &editor = edit();
        EXPECT_EQ(optionsOf(editor), expected);
        click(editor, "cmdCancel");
        services().lists.deleteList(id);
    }
}

TEST_F(ListEditorTest, ChoosingAFormatResetsTheFolderButOnlyAnotherOneTheExtension)
{
    addAsciiList("List");
    QWidget &editor = edit();
    chooseEntry(editor, "cboExtension", ".CSV");
    prompts.willChoose("/elsewhere");
    click(editor, "isButton1");
    settle();

    chooseEntry(editor, "cboExport", "ASCII (one file per symbol)");
    EXPECT_EQ(optionsOf(editor), ".CSV|No|" + folder + "|cboExtension isButton1");
    chooseEntry(editor, "cboExport", "PRN (One file with all symbols)");
    EXPECT_EQ(optionsOf(editor), ".PRN|No|" + folder + "|cboExtension cboOI isButton1");
}

TEST_F(ListEditorTest, ANewListIsSavedOnlyWhenItIsComplete)
{
    click(startPage(), "btnAdd");
    QWidget &editor = waitForWindow("marketform");
    click(editor, "cmdFinish");
    typeInto(editor, "txtListname", "Mine");
    click(editor, "cmdFinish");
    chooseEntry(editor, "cboExport", "Excel XLS");
    click(editor, "cmdFinish");
    for (const QString &choice : QStringList{folder + "missing", "/proc", folder}) {
        EXPECT_THAT(column("SELECT ListID FROM Lists"), IsEmpty());
        prompts.willChoose(choice);
        click(editor, "isButton1");
        click(editor, "cmdFinish");
    }

    EXPECT_THAT(prompts.takeTexts(),
                ElementsAre("Choose a Name", "Choose an export format", "Choose a folder",
                            "The export folder does not exist", "You have no rights for the export folder"));
    EXPECT_THAT(gridRows(startPage(), "ListView1"), ElementsAre("Mine|Excel XLS|" + folder));
    EXPECT_EQ(files::read(folder + "test.txt"), "test\r\n");
    EXPECT_FALSE(shownWindow("marketform") || shownWindow("frmWait"));
}

TEST_F(ListEditorTest, TheFolderTestLeavesTheQuotesOfTheSymbolTestAlone)
{
    files::create(folder + "TEST.TXT", "quotes");
    EXPECT_EQ(testFolder(folder), FolderState::Usable);
    EXPECT_THAT(filesIn(folder), ElementsAre("TEST.TXT"));
    EXPECT_EQ(files::read(folder + "TEST.TXT"), "quotes");
}

TEST_F(ListEditorTest, AFailedSaveChangesNothingAndKeepsTheEditorOpen)
{
    const SymbolList list = addAsciiList("List", {"A", "B"});
    QWidget &editor = edit();
    clickRow(editor, "ListView1", 0);
    click(editor, "isButton5");
    refuseMember("B");

    click(editor, "cmdFinish");
    prompts.willPress({Button::Yes});
    editor.parentWidget()->close();

    const auto failure = Has(u"in procedure saveAll of Form marketform");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(failure, "Do you want to save the list", failure));
    EXPECT_THAT(cellsOf(waitForWindow("marketform"), 1), ElementsAre("B"));
    EXPECT_THAT(membersOf(list), ElementsAre("A", "B"));
}

TEST_F(ListEditorTest, TheCloseBoxAsksWhetherToSaveAndEscapeKeepsTheEdits)
{
    const SymbolList list = addAsciiList("List", {"A"});
    enum class Answer { No, Escape, Enter };
    for (const Answer answer : {Answer::No, Answer::Escape, Answer::Enter}) {
        QWidget &editor = edit();
        typeInto(editor, "txtListname", "Renamed");
        prompts.willPressEnter();
        click(editor, "isButton6");
        EXPECT_THAT(cellsOf(editor, 1), ElementsAre("A"));
        prompts.willPress({Button::Ok});
        if (answer == Answer::No)
            prompts.willPress({Button::No});
        else if (answer == Answer::Escape)
            prompts.willPressEscape();
        else
            prompts.willPressEnter();
        click(editor, "isButton6");
        editor.parentWidget()->close();

        const QString question = "All symbols will be deleted from this list";
        EXPECT_THAT(prompts.takeTexts(), ElementsAre(question, question, "Do you want to save the list"));
        // Escape is "not now": the window and its edits stay.
        ASSERT_EQ(shownWindow("marketform") != nullptr, answer == Answer::Escape);
        EXPECT_EQ(membersOf(list).isEmpty(), answer == Answer::Enter);
        EXPECT_EQ(services().lists.getList(list.id)->name, answer == Answer::Enter ? "Renamed" : "List");
        if (answer == Answer::Escape) {
            EXPECT_THAT(cellsOf(editor, 1), testing::IsEmpty());
            EXPECT_EQ(textOf(editor, "txtListname"), "Renamed");
            click(editor, "cmdCancel");
        }
    }
}

TEST_F(ListEditorTest, TheKeyboardReachesEveryControlAndEscapeLeavesThePicker)
{
    addAsciiList("List", {"A"});
    QWidget &editor = edit();
    EXPECT_THAT(unreachedByTab(editor), IsEmpty());
    click(editor, "isButton2");
    QWidget &picker = waitForWindow("frmMarkets");
    chooseEntry(picker, "Combobox1", "NYSE New York");
    EXPECT_THAT(unreachedByTab(picker), IsEmpty());

    clickRow(picker, "ListView1", 0);
    QTest::keyClick(picker.focusWidget(), Qt::Key_Escape);
    settle();
    EXPECT_FALSE(shownWindow("frmMarkets"));
    EXPECT_THAT(cellsOf(editor, 1), ElementsAre("A"));
}

TEST_F(ListEditorTest, MoveTakesOutOnlyTheRowsThatArrived)
{
    addAsciiList("From", {"A", "B", "C"});
    const SymbolList target = addAsciiList("To");
    QWidget &editor = edit();
    refuseMember("B");

    // The first click is made with Shift, whose release must bring the buttons to life.
    QWidget &grid = child(editor, "ListView1");
    QTest::keyPress(&grid, Qt::Key_Shift);
    clickRow(editor, "ListView1", 0, Qt::ShiftModifier);
    QTest::keyRelease(&grid, Qt::Key_Shift);
    willChooseList();
    click(editor, "isButton3");
    EXPECT_THAT(membersOf(target), ElementsAre("A"));

    QTest::keyClick(&grid, Qt::Key_A, Qt::ControlModifier);
    willChooseList();
    click(editor, "isButton4");
    EXPECT_THAT(membersOf(target), ElementsAre("A", "C"));
    EXPECT_THAT(cellsOf(editor, 1), ElementsAre("B"));
    EXPECT_EQ(textOf(editor, "lblsymbollist"), "1");
}

TEST_F(ListEditorTest, ThePickerAddsEachSymbolOnce)
{
    const SymbolList list = addAsciiList("List", {"A"});
    addAsciiList("Other", {"B", "C.L"});
    QWidget &editor = edit();
    click(editor, "isButton2");
    QWidget &picker = waitForWindow("frmMarkets");
    chooseEntry(picker, "Combobox1", "NYSE New York");
    QTest::keyClick(&child(picker, "ListView1"), Qt::Key_A, Qt::ControlModifier);
    click(picker, "cmdFinish");
    settle();

    EXPECT_THAT(gridRows(editor, "ListView1"), ElementsAre(Has(u"NYSE|A|"), Has(u"NYSE|B|B ")));
    EXPECT_THAT(membersOf(list), ElementsAre("A"));
    click(editor, "cmdFinish");
    EXPECT_THAT(membersOf(list), ElementsAre("A", "B"));
}

TEST_F(ListEditorTest, SymbolsAddedElsewhereAppearAndUnsavedChangesStay)
{
    addAsciiList("List", {"A", "B"});
    addAsciiList("Other", {"C.L"});
    QWidget &editor = edit();
    clickRow(editor, "ListView1", 0);
    click(editor, "isButton5");

    QWidget &view = open("mnuViewDataBase", "frmMarkets1");
    chooseEntry(view, "Combobox1", "London");
    clickRow(view, "ListView1", 0);
    willChooseList();
    click(view, "cmdAddAlltoList");

    EXPECT_THAT(cellsOf(editor, 1), ElementsAre("B", "C.L"));
    EXPECT_EQ(textOf(editor, "lblsymbollist"), "2");
}

TEST_F(ListEditorTest, ATickerThatChangesMeanwhileStaysInTheList)
{
    const SymbolList list = addAsciiList("List", {"A", "OLD", "TWIN"});
    QWidget &editor = edit();
    services().symbols.changeTicker("OLD", "NEW");
    services().symbols.changeTicker("TWIN", "A");
    click(editor, "cmdFinish");
    EXPECT_THAT(membersOf(list), ElementsAre("A", "NEW"));
}

TEST_F(ListEditorTest, MembersThatCouldNotBeReadAreNotSavedAway)
{
    const SymbolList list = addAsciiList("List", {"A", "B"});
    sql::Connection &db = services().database.connection();
    db.executeScript("ALTER TABLE markt RENAME TO away");
    QWidget &editor = edit();
    db.executeScript("ALTER TABLE away RENAME TO markt");
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"in procedure fillListview of Form marketform")));

    click(editor, "cmdFinish");
    EXPECT_THAT(membersOf(list), ElementsAre("A", "B"));
}

/// Beside every kind of hold, a new list, a renamed one and a deletion wait once and ask once, and Retry
/// stores the change from its beginning, keeping nothing of the try that failed.
TEST_F(ListEditorTest, AChangeBesideAnotherProgramWaitsOnceAsksOnceAndIsStoredOnRetry)
{
    const auto names = [this] { return column("SELECT Listname FROM Lists"); };
    for (const QByteArray kind : HoldingProgram::kinds) {
        SCOPED_TRACE(kind.constData());
        const bool asks = keepsWritersOut(kind);
        const std::optional<Button> retry = asks ? std::optional(Button::Retry) : std::nullopt;
        const QStringList held = asks ? QStringList{"held"} : QStringList();

        startPage();
        QWidget &added = startNewList("New", folder);
        EXPECT_EQ(whileHeld(kind, retry, [&] { click(added, "cmdFinish"); }), held);
        EXPECT_THAT(names(), ElementsAre("New"));

        QWidget &renamed = edit();
        typeInto(renamed, "txtListname", "Renamed");
        EXPECT_EQ(whileHeld(kind, retry, [&] { click(renamed, "cmdFinish"); }), held);
        EXPECT_THAT(names(), ElementsAre("Renamed"));

        symbolWindows().refreshStartPage();
        clickRow(startPage(), "ListView1", 0);
        prompts.willPress({Button::Yes});
        EXPECT_EQ(whileHeld(kind, retry, [&] { click(startPage(), "btnDelete"); }),
                  QStringList{"Are you sure you want to delete this list\n"} + held);
        EXPECT_THAT(names(), IsEmpty());
        EXPECT_FALSE(shownWindow("marketform"));
    }
}

} // namespace tarvello::test
