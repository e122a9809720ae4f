#pragma once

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

    const QString folder = installation.makeFolder("quotes");
    const QStringList infoButtons = {"cmdProfile", "cmdNews", "cmdResearch", "cmdOptions"};
};

} // namespace tarvello::test
