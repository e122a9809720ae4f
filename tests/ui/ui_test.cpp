#include "platform/files.h"
#include "support/testclock.h"
#include "support/widgets.h"
#include "ui/dialogprompts.h"
#include "ui/grid.h"
#include "ui/waitwindow.h"
#include "ui/workspace.h"

#include <QAbstractButton>
#include <QDir>
#include <QDirIterator>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTest>

namespace tarvello::test {

using namespace std::chrono_literals;
using testing::ElementsAre;

TEST(Grid, AHeaderClickSortsByTextAndTheSelectionFollowsItsRow)
{
    QWidget window;
    auto *grid = new Grid("grid", {"Name", "Count"});
    grid->setParent(&window);
    grid->setRows({{{"b", "10"}}, {{"C", "9"}}, {{"a", "2"}}});
    window.show();
    grid->selectRow(0);
    const auto clickHeader = [grid](int column) {
        QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {},
                          {grid->columnViewportPosition(column) + 12, 5});
    };

    clickHeader(0);
    EXPECT_THAT(gridRows(window, "grid"), ElementsAre("a|2", "b|10", "C|9"));
    EXPECT_THAT(grid->selectedRows(), ElementsAre(1));
    clickHeader(0);
    EXPECT_THAT(gridRows(window, "grid"), ElementsAre("C|9", "b|10", "a|2"));
    clickHeader(1);
    EXPECT_THAT(gridRows(window, "grid"), ElementsAre("b|10", "a|2", "C|9"));
}

TEST(WaitWindow, GrowsToNineteenDotsAndStartsAgain)
{
    TestClock clock;
    Workspace workspace;
    auto *window = new WaitWindow(clock);
    workspace.open(window, Workspace::Placement::TopCentre, Workspace::Frame::Bare);
    clock.advance(18s);
    EXPECT_EQ(textOf(*window, "Label1").size(), 19);
    clock.advance(1s);
    EXPECT_EQ(textOf(*window, "Label1"), ".");
}

TEST(DialogPrompts, ShowARealBoxAndReturnItsButton)
{
    inDialog({}, [](QWidget &dialog) {
        auto &box = dynamic_cast<QMessageBox &>(dialog);
        EXPECT_EQ(box.windowTitle() + box.text(), "Error 53<b>gone");
        QTest::mouseClick(box.button(QMessageBox::Retry), Qt::LeftButton);
    });
    DialogPrompts prompts;
    EXPECT_EQ(fileErrors(prompts, Error(53, "<b>gone")), Prompts::Button::Retry);
}

TEST(DialogPrompts, EnterPressesTheDefaultButtonThatTheQuestionNames)
{
    using Button = Prompts::Button;
    const std::pair<QList<Button>, Button> questions[] = {
        {{Button::Yes, Button::No}, Button::No},
        {{Button::Ok, Button::Cancel}, Button::Cancel},
        {{Button::Abort, Button::Retry, Button::Ignore}, Button::Ignore},
    };
    DialogPrompts prompts;
    for (const auto &[buttons, defaultButton] : questions) {
        inDialog({}, [](QWidget &box) { QTest::keyClick(&box, Qt::Key_Return); });
        EXPECT_EQ(prompts.show({.text = "Sure?", .buttons = buttons, .defaultButton = defaultButton}),
                  defaultButton);
    }
}

TEST(DialogPrompts, EscapeAndTheCloseBoxGiveTheAnswerThatTheQuestionNames)
{
    using Button = Prompts::Button;
    // A question that names no answer for Escape keeps the platform's: No, for Yes and No.
    const std::pair<std::optional<Button>, Button> questions[] = {
        {std::nullopt, Button::No},
        {Button::Cancel, Button::Cancel},
    };
    DialogPrompts prompts;
    for (const auto &[escape, answer] : questions) {
        for (const bool closeBox : {false, true}) {
            inDialog({}, [closeBox](QWidget &dialog) {
                auto &box = dynamic_cast<QMessageBox &>(dialog);
                QStringList shown;
                for (QAbstractButton *button : box.buttons())
                    if (button->isVisible())
                        shown += button->text().remove('&');
                EXPECT_THAT(shown, testing::UnorderedElementsAre("Yes", "No"));
                if (closeBox)
                    box.close();
                else
                    QTest::keyClick(&box, Qt::Key_Escape);
            });
            EXPECT_EQ(prompts.show({.text = "Save?",
                                    .buttons = {Button::Yes, Button::No},
                                    .defaultButton = Button::Yes,
                                    .escapeButton = escape}),
                      answer)
                << closeBox;
        }
    }
}

TEST(HelpPages, LinkOnlyToPagesThatExistAndAllHangOffTheContents)
{
    const QDir folder(sourceFile("docs/help"));
    const auto textOf = [&](const QString &page) {
        return QString::fromUtf8(files::read(folder.filePath(page)));
    };
    for (const QString &page : filesIn(folder.path())) {
        EXPECT_TRUE(page == u"10-contents.md" || textOf("10-contents.md").contains(page))
            << page.toStdString();
        for (const auto &link : QRegularExpression(R"(\]\(([^)]+)\))").globalMatch(textOf(page)))
            EXPECT_TRUE(folder.exists(link.captured(1))) << link.captured(1).toStdString();
    }
}

TEST(HelpPages, EveryWindowsHelpContextHasAPage)
{
    const QDir folder(sourceFile("docs/help"));
    int contexts = 0;
    for (QDirIterator source(sourceFile("src"), {"*.cpp"}, QDir::Files, QDirIterator::Subdirectories);
         source.hasNext();) {
        const QString text = QString::fromUtf8(files::read(source.next()));
        for (const auto &context : QRegularExpression(R"(int helpContext = (\d+);)").globalMatch(text)) {
            ++contexts;
            EXPECT_THAT(folder.entryList({context.captured(1) + "-*.md"}), testing::SizeIs(1))
                << source.fileName().toStdString();
        }
    }
    EXPECT_GT(contexts, 10);
}

} // namespace tarvello::test
