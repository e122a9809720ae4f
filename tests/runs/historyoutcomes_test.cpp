#include "runs/historyoutcomes.h"
#include "support/servicestest.h"

namespace tarvello::test {

class HistoryOutcomesTest : public ServicesTest
{
protected:
    /// Records outcomes of 2010 such as "F0301-0331", and returns the table in the same notation. "S"
    /// succeeded, "F" failed, "T" timed out, and a final "*" stands for another target.
    QString tableAfter(const QString &notation, const QString &code)
    {
        HistoryOutcomes outcomes(services().database);
        outcomes.clear();
        for (const QString &outcome : notation.split(u' ')) {
            const auto day = [&](int at) {
                return QDate::fromString("2010" + outcome.mid(at, 4), u"yyyyMMdd");
            };
            outcomes.record({.symbol = {code, "Name"},
                             .target = {.folder = outcome.mid(10)},
                             .range = {day(1), day(6)},
                             .result = RangeResult(QString("SFT").indexOf(outcome.front()))});
        }
        return column("SELECT substr('SFT', 1 + nietgelukt + 2 * timeout, 1) || strftime('%m%d-', startdatum)"
                      " || strftime('%m%d', einddatum) || folder FROM history ORDER BY rowid")
            .join(u' ');
    }
};

TEST_F(HistoryOutcomesTest, MergeWithoutLosingAMissingDay)
{
    const std::pair<QString, QString> cases[] = {
        {"F0102-0102 S0103-0103 F0102-0104", "F0102-0104"},
        {"F0301-0331 F0409-0430", "F0301-0430"},
        {"F0301-0331 F0410-0430", "F0301-0331 F0410-0430"},
        {"F0301-0331 F0225-0305", "F0225-0331"},
        {"F0301-0331 F0104-0108", "F0301-0331 F0104-0108"},
        {"F0301-0331 F0401-0430*", "F0301-0331 F0401-0430*"},
        {"T0301-0331 T0401-0430", "T0301-0331 T0401-0430"},
        {"S0101-0131 S0201-0228", "S0101-0228"},
        {"S0310-0320 S0301-0305", "S0301-0320"},
        {"S1010-1230 S0104-1009", "S0104-1230"},
        {"S0310-0320 S0104-0108", "S0310-0320 S0104-0108"},
        {"F0101-0131 S0210-0228", "F0101-0209 S0210-0228"},
        {"F0104-0104 S0104-0104", "S0104-0104"},
        {"F0105-0105 S0104-0104", "F0105-0105 S0104-0104"},
        {"F0104-0104 S0104-0104*", "F0104-0104 S0104-0104*"},
        {"F0104-0108 S1001-1029", "F0104-0930 S1001-1029"},
    };
    for (const auto &[recorded, table] : cases)
        EXPECT_EQ(tableAfter(recorded, "IBM"), table) << qPrintable(recorded);
    EXPECT_EQ(tableAfter("F0104-0108 S1001-1029", "ABC.MI"), "F0104-0108 S1001-1029");
}

} // namespace tarvello::test
