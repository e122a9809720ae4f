#include "platform/error.h"
#include "platform/files.h"
#include "support/environment.h"
#include "writers/filenames.h"
#include "writers/kbfwriter.h"
#include "writers/textmerge.h"

#include <sys/wait.h>
#include <unistd.h>

namespace tarvello::test {

TEST(FileNames, FollowOneRule)
{
    const std::pair<QString, QString> cases[] = {
        {"ABC.AS", "ABC_AS"}, {"PRN.prn", "PR1_pr1"},     {"Prn", "Prn"},
        {"ABC?X", "ABCX"},    {"../a\\b:\n", "___a_b__"}, {"?", "_"}};
    for (const auto &[code, stem] : cases)
        EXPECT_EQ(fileStem({code, "Name"}, false), stem);
    EXPECT_EQ(fileStem({"AB", "Alpha & Beta Corp."}, true), "AlphaBetaCorp");
    EXPECT_EQ(fileStem({"A.B", "日本"}, true), "A_B");
}

TEST(FileNames, CopiesSideBySideEachTakeANumberOfTheirOwn)
{
    // Each lists the folder before any of them has made its file.
    const QTemporaryDir folder;
    int start[2];
    ASSERT_EQ(::pipe(start), 0);
    QList<pid_t> copies;
    for (int copy = 0; copy < 4; ++copy) {
        if (const pid_t child = ::fork(); child != 0) {
            copies += child;
            continue;
        }
        FolderListing listing(folder.path());
        ::close(start[1]);
        char none = 0;
        std::ignore = ::read(start[0], &none, 1);
        try {
            createNumbered(listing, "quotes", ".xls",
                           [copy](const QString &path) { files::create(path, QByteArray::number(copy)); });
            ::_exit(0);
        } catch (const Error &error) {
            std::fprintf(stderr, "%s\n", qPrintable(error.description()));
            ::_exit(1);
        }
    }
    ::close(start[1]);
    for (const pid_t copy : copies) {
        int status = 0;
        ::waitpid(copy, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_THAT(filesIn(folder.path()),
                testing::ElementsAre("quotes-1.xls", "quotes-2.xls", "quotes-3.xls", "quotes-4.xls"));
}

TEST(TextMerge, PutsADayInItsPlace)
{
    const TextMerge merge{TextLayout::AdvancedGet, {2026, 6, 15}};
    const DatedLine day{20000103, "01/03/00,new"};
    const std::pair<QByteArray, QByteArrayList> cases[] = {
        {"12/31/99,a\r\n01/02/20,b\r\n", {"12/31/99,a", day.text, "01/02/20,b"}},
        {"<header>\n01/04/00,b", {"<header>", day.text, "01/04/00,b"}},
        {"01/03/00,a\r\n01/03/00,b\r\n\r\n \r\n", {"01/03/00,a", day.text, "", " "}},
    };
    for (const auto &[content, lines] : cases)
        EXPECT_EQ(merge.withDay(content, day), crlfLines(lines));
}

TEST(TextMerge, SortsAHistoryInButNeverLosesALine)
{
    const TextMerge merge{TextLayout::StockguruPrn, {2026, 6, 15}};
    const std::vector<DatedLine> days = {{20200102, "A,D,200102,new"}, {19991231, "A,D,991231,new"}};
    EXPECT_EQ(merge.withHistory("<TICKER>\r\nA,D,200102,old\r\n\r\nA,D,191231,old\r\n", days),
              crlfLines({"A,D,991231,new", "A,D,191231,old", "A,D,200102,new"}));
    EXPECT_EQ(merge.withHistory("A,D,191231,old\r\na note\r\n", days), std::nullopt);
}

TEST(RecordLines, ASymbolOrNameCannotMoveTheFieldsAfterIt)
{
    const HistoryDay day{{2026, 6, 15}, "1", "2", ".5", "1.5", "100"};
    EXPECT_EQ(visionRecord({"IBM", "|A|b|"}, day), "7|TVUS|IBM|Ab||20260615|1|2|.5|1.5|100");
    EXPECT_EQ(visionRecord({"X|Y", "XY Corp"}, day), "7|TVUS|XY|XY Corp||20260615|1|2|.5|1.5|100");
    EXPECT_EQ(vikingenRecord({"X,Y.ST", "XY, Corp"}, day),
              "+XY_ST,XY, Corp\r\n#20260615\r\nXY_ST,2,.5,1.5,100,,1");
}

TEST(Kbf, EncodesAndSaturates)
{
    EXPECT_EQ(kbfRecord({2012, 4, 20}, 13.5, 12.25, 12.75, 70000).toHex(), "0ca20d00800c00400c00c0110170");
    EXPECT_EQ(kbfRecord({2012, 1, 15}, 70000, 0.995, -1, 3e9).toHex(), "8c7870ff000000ff0000005eff00");
    for (QDate date(1950, 1, 1); date.year() < 2050; date = date.addDays(17))
        ASSERT_EQ(QString::number(kbfRecordDate(kbfRecord(date, 1, 1, 1, 1))), date.toString(u"yyyyMMdd"));
}

TEST(Kbf, MergesByDate)
{
    const auto record = [](int year, double price) {
        return kbfRecord({year, 6, 1}, price, price, price, 0);
    };
    EXPECT_EQ(mergeKbfRecords(record(1999, 1) + record(2020, 1) + "torn",
                              {record(2020, 2), record(2000, 2), record(1990, 2)}),
              record(1990, 2) + record(1999, 1) + record(2000, 2) + record(2020, 2));
}

} // namespace tarvello::test
