#include "shell/windows/databaseexport.h"
#include "support/peers.h"
#include "support/programtest.h"
#include "writers/exportrun.h"
#include "writers/mysqlrows.h"

#include <QCoreApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QSpinBox>

namespace tarvello::test {

using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;
using testing::SizeIs;

TEST(MySqlRows, ASymbolsSuffixChoosesItsTable)
{
    const std::pair<QString, QByteArray> cases[] = {
        {"ABC.L", "lq"},     {"abc.mce", "mcq"}, {"ABC.MC", "mcq"}, {"EURUSD=X", "cuq"},
        {"A.B.TWO", "twoq"}, {"A.TW", "twq"},    {"IBM", ""},       {"V", ""},
        {"ABC.TO", ""},      {"ABC.", ""},       {"A.L`; --", ""},  {"", ""},
    };
    for (const auto &[code, table] : cases)
        EXPECT_EQ(quoteTableOf(code), table) << code.toStdString();
}

class MySql : public ProgramTest
{
protected:
    MySql()
    {
        server.createTable("lq");
        server.createTable("axq");
    }

    /// Fills in the dialog when it comes up. `then` runs just before OK is pressed.
    void willEnter(const QString &password, const std::function<void(QWidget &)> &then = {})
    {
        inDialog("frmDatabaseAccount", [=, this](QWidget &dialog) {
            child<QLineEdit>(dialog, "databaseServer").setText("localhost");
            child<QSpinBox>(dialog, "databasePort").setValue(server.port());
            child<QLineEdit>(dialog, "databaseName").setText("quotes");
            child<QLineEdit>(dialog, "databaseUser").setText(MariaDbServer::user);
            child<QLineEdit>(dialog, "databasePassword").setText(password);
            if (then)
                then(dialog);
            click(dialog, "cmdOK");
        });
    }

    /// A run beside the program's own, which has not seen the password.
    ExportRun &begin(RunKind kind)
    {
        addDatabaseExport(m_catalog, services());
        m_run.emplace(services(), m_catalog, kind, std::stop_token());
        await(m_run->beginList(target));
        return *m_run;
    }

    QStringList notDownloaded(const QWidget &window)
    {
        QStringList rows;
        inDialog("reportform", [&rows](QWidget &dialog) {
            rows = gridRows(dialog, "ListView1");
            click(dialog, "isButton1");
        });
        click(window, "rapportknop");
        return rows;
    }

    static Quote quoteOf(const QString &code) { return {code, {}, QDate(2026, 6, 15), {}, 1, 2, 3, 4, 5}; }

    MariaDbServer server;
    const ExportTarget target{.format = ExportFormat::Database};

private:
    WriterCatalog m_catalog;
    std::optional<ExportRun> m_run;
};

TEST_F(MySql, ADayWrittenTwiceIsOneRowAndSymbolsWithoutATableAreReported)
{
    service.serve("/k2010a/own.asp",
                  "\"PRN.AX\",20260615,4:00pm,12.3456,1234.567,1.23456,0.07,5000000000,ASX,\"Prn\"\r\n");
    addList(services(), "List", target, {"PRN.AX", "A.L", "IBM", "NOTABLE.DE", "Z.L"});
    enableLog();
    QWidget &window = open("menudownloadnow", "Autodownload");
    willEnter(MariaDbServer::password);
    for (int round = 0; round < 2; ++round) {
        download(window);
        EXPECT_THAT(server.query("SELECT * FROM axq"),
                    ElementsAre("PRN.AX|20260615|123456|12345670|12345.6|700|5000000000"));
        EXPECT_THAT(server.query("SELECT code FROM lq ORDER BY code"), ElementsAre("A.L", "Z.L"));
        EXPECT_THAT(prompts.takeTexts(), ElementsAre("The database has no table for the exchange of IBM"));
        EXPECT_THAT(notDownloaded(window), testing::UnorderedElementsAre(Has(u"IBM"), Has(u"NOTABLE.DE")));
        EXPECT_THAT(logText(), testing::AllOf(Has("ticker: z.l"), Has("quotes.deq"), Not(Has("s3cret"))));
    }
    EXPECT_THAT(files::read(services().folder.databaseFile()), Not(Has("s3cret")));

    // Without a keychain the password is gone with the program, and a scheduled run cannot ask for it.
    ExportRun &scheduled = begin(RunKind::Scheduled);
    EXPECT_THAT(await(scheduled.writeQuotes({quoteOf("B.L")}, 1)), ElementsAre("B.L"));
    EXPECT_THAT(scheduled.messages(), ElementsAre(Has(u"No account is stored")));

    inDialog("frmDatabaseAccount", [](QWidget &dialog) {
        EXPECT_EQ(textOf(dialog, "databaseUser"), MariaDbServer::user);
        click(dialog, "cmdCancel");
    });
    EXPECT_TRUE(begin(RunKind::Manual).stopToken().stop_requested());
}

TEST_F(MySql, TheKeychainKeepsAPasswordThatWorksUntilTheServerRefusesIt)
{
    startKeyring();
    willEnter("mistyped", [this](QWidget &) {
        QMetaObject::invokeMethod(
            qApp,
            [this] {
                willEnter(MariaDbServer::password, [](QWidget &again) {
                    EXPECT_THAT(textOf(again, "lblExplanation"),
                                testing::AllOf(Has(u"Access denied"), Not(Has(u"mistyped"))));
                });
            },
            Qt::QueuedConnection);
    });
    EXPECT_THAT(begin(RunKind::Manual).messages(), IsEmpty());
    EXPECT_THAT(await(begin(RunKind::Scheduled).writeQuotes({quoteOf("A.L")}, 1)), IsEmpty());

    server.query(QString("ALTER USER '%1'@'%' IDENTIFIED BY ''").arg(QString(MariaDbServer::user)));
    ExportRun &refused = begin(RunKind::Scheduled);
    EXPECT_THAT(await(refused.writeQuotes({quoteOf("B.L")}, 1)), ElementsAre("B.L"));
    EXPECT_THAT(refused.messages(), ElementsAre(Has(u"Access denied"), "Unable to open database"));

    willEnter({});
    begin(RunKind::Manual);
    EXPECT_THAT(await(begin(RunKind::Scheduled).writeQuotes({quoteOf("Ç'.L")}, 1)), IsEmpty());
    EXPECT_THAT(server.query("SELECT code FROM lq ORDER BY code"), ElementsAre("A.L", "Ç'.L"));
}

TEST_F(MySql, AHistoryIsStoredWholeOrNotAtAll)
{
    const auto day = [](int number, const QByteArray &close) {
        return HistoryDay{QDate(2026, 6, number), "1", "2", ".5", close, "70"};
    };
    willEnter(MariaDbServer::password);
    ExportRun &run = begin(RunKind::Historical);
    QStringList records;
    QObject::connect(&run, &ExportRun::recordChanged, [&records](const QString &text) { records += text; });
    EXPECT_TRUE(await(run.writeHistory({"PRN.AX", {}, {day(1, "1.1"), day(2, "2.2")}})));
    EXPECT_THAT(records, ElementsAre("Writing record 0", "Writing record 1"));
    EXPECT_FALSE(await(run.writeHistory({"BAD.AX", {}, {day(1, "1"), day(2, "N/A")}})));
    EXPECT_TRUE(await(run.writeHistory({"PRN.AX", {}, {day(2, "8.2"), day(3, "3.3")}})));
    EXPECT_THAT(
        prompts.takeTexts(),
        ElementsAre(
            "Error 5 (The price \"N/A\" is not a number) in procedure goraw of Class Module clsDatabase"));
    EXPECT_THAT(server.query("SELECT * FROM axq ORDER BY date"),
                ElementsAre("PRN.AX|20260601|10000|20000|5000|11000|70",
                            "PRN.AX|20260602|10000|20000|5000|82000|70",
                            "PRN.AX|20260603|10000|20000|5000|33000|70"));
}

TEST_F(MySql, OverlappingHistoricalDownloadsLeaveEachDayOnce)
{
    addList(services(), "List", target, {"A.L"});
    QWidget &window = open("menuhistory", "History");
    willEnter(MariaDbServer::password);
    for (const QDate first : {QDate(2026, 6, 12), QDate(2026, 6, 11)}) {
        child<QDateEdit>(window, "startdatum").setDate(first);
        download(window);
    }
    EXPECT_THAT(server.query("SELECT date FROM lq ORDER BY date"),
                ElementsAre("20260611", "20260612", "20260615"));
}

TEST_F(MySql, AServerThatStopsInMidBatchLosesThatBatchAndIsTakenUpAgain)
{
    willEnter(MariaDbServer::password);
    ExportRun &run = begin(RunKind::Manual);
    EXPECT_THAT(await(run.writeQuotes({quoteOf("A.L"), quoteOf("IBM")}, 2)), ElementsAre("IBM"));
    prompts.takeTexts();

    QObject::connect(&run, &ExportRun::detailChanged, [this](const QString &text) {
        if (text == "Writing 1 quotes to Database...")
            server.stop();
    });
    EXPECT_THAT(await(run.writeQuotes({quoteOf("B.L"), quoteOf("C.L"), quoteOf("D.L")}, 5)),
                testing::UnorderedElementsAre("B.L", "C.L", "D.L"));
    EXPECT_THAT(await(run.writeQuotes({quoteOf("E.L")}, 6)), ElementsAre("E.L"));
    EXPECT_THAT(prompts.takeTexts(), ElementsAre(Has(u"The connection to the database was lost")));

    server.start();
    EXPECT_THAT(await(run.writeQuotes({quoteOf("F.L")}, 7)), IsEmpty());
    EXPECT_THAT(server.query("SELECT code FROM lq ORDER BY code"), ElementsAre("A.L", "F.L"));
}

TEST_F(MySql, AServerThatIsDownGivesOneMessageAndATrueReport)
{
    addList(services(), "List", target, {"A.L", "B.AX"});
    QWidget &window = open("menudownloadnow", "Autodownload");
    willEnter(MariaDbServer::password);
    download(window);
    EXPECT_THAT(notDownloaded(window), IsEmpty());

    server.stop();
    download(window);
    const auto messages = prompts.takeMessages();
    ASSERT_THAT(messages, SizeIs(1));
    EXPECT_EQ(messages[0].text, "Unable to open database");
    EXPECT_EQ(messages[0].icon, Prompts::Icon::Critical);
    EXPECT_THAT(notDownloaded(window), SizeIs(2));
}

} // namespace tarvello::test
