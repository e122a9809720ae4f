#pragma once

#include "support/peers.h"
#include "support/programtest.h"
#include "ui/grid.h"

namespace tarvello::test {

using testing::ElementsAre;
using testing::IsEmpty;
using Button = Prompts::Button;

/// What the tests of the windows of lists and symbols share.
class SymbolsTest : public ProgramTest
{
protected:
    QWidget &startPage()
    {
        mainWindow();
        return waitForWindow("frmBrowseLoans");
    }

    SymbolList addAsciiList(const QString &name, const QStringList &codes = {})
    {
        return addList(services(), name, {ExportFormat::Ascii, folder, ".ASC"}, codes);
    }

    /// The editor of the list in this row of the start page.
    QWidget &edit(int row = 0)
    {
        symbolWindows().refreshStartPage();
        clickRow(startPage(), "ListView1", row);
        click(startPage(), "btnModify");
        return waitForWindow("marketform");
    }

    /// Answers the next list chooser.
    static void willChooseList(int row = 0)
    {
        inDialog("frmBrowseLists", [row](QWidget &chooser) {
            clickRow(chooser, "ListView1", row);
            click(chooser, "command1");
        });
    }

    QStringList membersOf(const SymbolList &list)
    {
        return column("SELECT codeyahoo FROM query2 WHERE listID = " + QByteArray::number(list.id)
                      + " ORDER BY 1");
    }

    static QStringList cellsOf(const QWidget &window, int column)
    {
        QStringList cells;
        for (const GridRow &row : child<Grid>(window, "ListView1").rows())
            cells += row.cells.value(column);
        return cells;
    }

    /// Makes the database refuse to put this code into a list.
    void refuseMember(const QByteArray &code)
    {
        services().database.connection().executeScript(
            "CREATE TRIGGER refuse BEFORE INSERT ON SymbolsPerList WHEN new.codeyahoo = '" + code
            + "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }

    /// Of the kinds of HoldingProgram, those that keep this program from reading.
    static bool keepsReadersOut(const QByteArray &kind) { return kind == "PENDING" || kind == "EXCLUSIVE"; }
    /// Those that keep it from writing.
    static bool keepsWritersOut(const QByteArray &kind) { return kind != "HOT"; }

    /// Does an action while another program holds the database in this kind of lock; when it is to ask, its
    /// box is answered so. After Retry the other program lets go halfway through the second wait, so that an
    /// action that waited twice before it asked would show no box; after Ignore it holds to the action's end.
    /// Returns the texts of the boxes, each that says the database is held as "held".
    QStringList whileHeld(const QByteArray &kind, std::optional<Button> answer,
                          const std::function<void()> &action)
    {
        using namespace std::chrono_literals;
        constexpr auto wait = 600ms;
        services().database.setBusyWait(wait);
        HoldingProgram other(services().database.path(), kind);
        if (answer != Button::Ignore)
            other.letGoAfter(wait * 3 / 2);
        if (answer)
            prompts.willPress({*answer});
        action();
        QStringList texts = prompts.takeTexts();
        for (QString &text : texts) {
            if (text.startsWith(u"Another program holds the database"))
                text = "held";
        }
        return texts;
    }

    const QString folder = installation.makeFolder("quotes");
    const QStringList infoButtons = {"cmdProfile", "cmdNews", "cmdResearch", "cmdOptions"};
};

} // namespace tarvello::test
