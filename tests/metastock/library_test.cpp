#include "metastock/library/filelibrary.h"
#include "metastock/library/values.h"
#include "platform/files.h"
#include "support/environment.h"
#include "support/installation.h"

#include <QMap>

#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <filesystem>
#include <thread>

namespace tarvello::test {

using namespace metastock;
using testing::ElementsAre;

namespace {

QByteArray hex(const char *digits)
{
    return QByteArray::fromHex(digits);
}

/// `size` times `filler`, with some bytes put in.
QByteArray record(int size, std::initializer_list<std::pair<int, QByteArray>> fields, char filler = '\0')
{
    QByteArray bytes(size, filler);
    for (const auto &[offset, field] : fields)
        bytes.replace(offset, field.size(), field);
    return bytes;
}

Bar day(int date, float price = 1)
{
    return {date, 0, price, price, price, price, 1713};
}

int failureOf(const std::function<void()> &step)
{
    try {
        step();
        return 0;
    } catch (const Error &error) {
        return error.number();
    }
}

const QByteArray mbf1997 = hex("b00a6d94"); // 23 September
const QByteArray mbf2011 = hex("d8a50795"); // 27 December
const QByteArray pricesAndVolume = hex("00000081").repeated(4) + hex("0020568b");

} // namespace

class LibraryTest : public testing::Test
{
protected:
    /// Each is as another program's, with nothing remembered.
    std::shared_ptr<MetaStockWriter> open() const { return FileLibrary().openFolder(folder); }

    QList<int> datesOf(const QString &symbol) const
    {
        QList<int> dates;
        for (const Bar &bar : open()->loadData(open()->findSecurity(symbol, Periodicity::Daily).value()))
            dates += bar.date;
        return dates;
    }

    QMap<QString, QByteArray> contents() const
    {
        QMap<QString, QByteArray> all;
        for (const QString &name : filesIn(folder))
            all[name] = files::read(folder + name);
        return all;
    }

    void fill(int securities) const
    {
        const auto writer = open();
        for (const QString &code : numberedCodes(securities))
            writer->addSecurity(code, "Name " + code, Periodicity::Daily);
    }

    const QTemporaryDir root;
    const QString folder = root.path() + u'/';
};

TEST(Mbf, HoldsWhatAFloatHoldsBelowItsLimit)
{
    const std::pair<float, const char *> cases[] = {
        {0, "00000000"}, {1, "00000081"}, {79.97f, "a4f01f87"}, {90500, "00c23091"}, {-8770, "0008898e"}};
    for (const auto &[value, bytes] : cases) {
        EXPECT_EQ(toMbf(value), valueAt<quint32>(hex(bytes), 0));
        EXPECT_EQ(fromMbf(toMbf(value)), value);
    }
    EXPECT_EQ(toMbf(-0.f) | toMbf(1e-40f), 0u);
    for (const float value : {NAN, INFINITY, -0x1p127f})
        EXPECT_EQ(failureOf([value] { toMbf(value); }), IllegalValue);
}

TEST_F(LibraryTest, ANewFolderHasExactlyTheBytesOfTheFormat)
{
    const auto writer = open();
    const Security security = writer->addSecurity("Abc.AS", "Abc Holding and Sons", Periodicity::Daily);
    writer->appendArrays(security, {day(2011'12'27), day(1997'09'23)});
    writer->saveFolder();

    EXPECT_THAT(filesIn(folder), ElementsAre("EMASTER", "F1.DAT", "MASTER"));
    EXPECT_EQ(contents()["F1.DAT"], record(28, {{2, "\3"}}) + record(28, {{0, mbf1997 + pricesAndVolume}})
                                        + record(28, {{0, mbf2011 + pricesAndVolume}}));
    EXPECT_EQ(contents()["MASTER"], record(53, {{0, hex("010001")}})
                                        + record(53, {{0, hex("0165001c07")},
                                                      {7, "Abc Holding and "},
                                                      {25, mbf1997 + mbf2011 + 'D'},
                                                      {36, "Abc.AS          "}}));
    EXPECT_EQ(contents()["EMASTER"], record(192, {{0, hex("010001")}})
                                         + record(192, {{0, hex("363601000000077f0020")},
                                                        {11, "Abc.AS"},
                                                        {32, "Abc Holding and"},
                                                        {60, "D"},
                                                        {64, hex("b00a6d49 00000000 d8a58749")},
                                                        {126, hex("6bbb3001")},
                                                        {139, "Abc Holding and Sons"}}));
}

TEST_F(LibraryTest, AFolderThatIsNotThereIsSaidToBeMissing)
{
    try {
        FileLibrary().openFolder(folder + "gone");
        ADD_FAILURE() << "a missing folder opened";
    } catch (const Error &error) {
        EXPECT_EQ(error.number(), Error::PathNotFound);
        EXPECT_THAT(error.description().toStdString(), testing::EndsWith("The folder does not exist"));
    }
}

TEST_F(LibraryTest, SecuritiesAbove255GoToXmaster)
{
    fill(300);
    open()->appendArrays(*open()->findSecurity("s300", Periodicity::Daily),
                         {day(1997'09'23), day(2011'12'27)});

    const QByteArray xmaster = files::read(folder + "XMASTER");
    EXPECT_EQ(xmaster.size(), 46 * 150);
    EXPECT_EQ(xmaster.first(150), record(150, {{0, hex("5dfe584d 2003 00000000 2d000000 2d000000 2d01")}}));
    EXPECT_EQ(xmaster.last(150), record(150, {{0, "\1S300"},
                                              {16, "Name S300"},
                                              {62, hex("44 0000 2c01 000000 7f")},
                                              {104, hex("6bbb3001 6bbb3001 00000000 7bdf3201")}}));
    EXPECT_EQ(files::read(folder + "MASTER").first(4), hex("ff00ff00"));
    EXPECT_EQ(files::read(folder + "F300.MWD").size(), 3 * 28);
}

TEST_F(LibraryTest, AnotherProgramsFolderKeepsEveryByteButThoseOfTheNewDay)
{
    const auto master = [](const QByteArray &lastDate) {
        return record(53, {{0, hex("01000700")}}, '?')
               + record(53,
                        {{0, hex("0765001806")},
                         {7, hex("4f6c6400")},
                         {25, mbf1997 + lastDate + 'D'},
                         {36, hex("41424300")}},
                        '?')
               + "spare";
    };
    const auto data = [](const char *count) {
        return record(24, {{2, hex(count)}}, ' ') + mbf1997 + pricesAndVolume;
    };
    files::create(folder + "master", master(mbf1997));
    files::create(folder + "f7.dat", data("0200"));
    files::create(folder + "emaster",
                  record(192, {{0, "\1"}}) + record(192, {{2, "\7"}, {7, "\x7f"}, {11, "OTHER"}}));
    auto expected = contents();

    const Security security = open()->findSecurity("ABC", Periodicity::Daily).value();
    EXPECT_EQ(security.name, "Old");
    open()->appendRecord(security, day(2011'12'27));

    expected["master"] = master(mbf2011);
    expected["f7.dat"] = data("0300") + mbf2011 + pricesAndVolume;
    EXPECT_EQ(contents(), expected);
}

TEST_F(LibraryTest, DaysStayInOrderAndOnceAndTicksMayShareAMoment)
{
    const auto writer = open();
    const Security days = writer->addSecurity("A", {}, Periodicity::Daily);
    const Security ticks = writer->addSecurity("A", {}, Periodicity::Intraday);
    writer->appendArrays(days, {day(2026'01'05), day(2026'01'09)});
    EXPECT_EQ(writer->appendArrays(days, {day(2026'01'12), day(2026'01'05, 2), day(2026'01'07),
                                          day(2026'01'07), day(2026'01'02)}),
              3);
    writer->changeRecord(days, day(2026'01'07, 3));
    EXPECT_THAT(writer->loadData(days), ElementsAre(day(2026'01'02), day(2026'01'05), day(2026'01'07, 3),
                                                    day(2026'01'09), day(2026'01'12)));

    const auto tick = [](int time, float price) {
        return Bar{.date = 2026'01'05, .time = time, .close = price};
    };
    for (const Bar &each : {tick(9'05'00, 1), tick(9'06'00, 2), tick(9'05'00, 3)})
        writer->appendTick(ticks, each);
    writer->saveFolder();
    EXPECT_THAT(open()->loadData(ticks),
                ElementsAre(tick(9'05'00, 1).withoutZeroPrices(), tick(9'05'00, 3).withoutZeroPrices(),
                            tick(9'06'00, 2).withoutZeroPrices()));
    EXPECT_EQ(valueAt<float>(contents()["EMASTER"], 2 * 192 + 76), 9'06'00);
}

TEST_F(LibraryTest, AnExactMatchComesFirst)
{
    fill(2);
    files::replace(folder + "MASTER", contents()["MASTER"].replace("S2  ", "s1  "));
    EXPECT_EQ(open()->findSecurity("s1", Periodicity::Daily)->number, 2);
    EXPECT_EQ(open()->findSecurity("S1", Periodicity::Daily)->number, 1);
}

TEST_F(LibraryTest, WhatDoesNotFitIsRefusedAndChangesNothing)
{
    fill(6000);
    const auto writer = open();
    const Security full = writer->securities().at(0);
    const Security other = writer->securities().at(1);
    QList<Bar> days;
    for (QDate date(1900, 1, 1); days.size() < 65'500; date = date.addDays(1))
        days += day(date.year() * 10000 + date.month() * 100 + date.day());
    writer->appendArrays(full, days);
    writer->saveFolder();
    const auto before = contents();

    EXPECT_EQ(failureOf([&] { writer->addSecurity("MORE", {}, Periodicity::Daily); }), FolderFull);
    EXPECT_EQ(failureOf([&] { writer->appendRecord(full, day(2100'01'01)); }), SecurityFull);
    EXPECT_EQ(failureOf([&] { writer->addSecurity("FIFTEEN.LETTERS", {}, Periodicity::Daily); }),
              IllegalSymbol);
    EXPECT_EQ(failureOf([&] { writer->renameSecurity(other, "New", "s1"); }), SymbolTaken);
    EXPECT_EQ(failureOf([&] { writer->changeRecord(other, day(2026'01'05)); }), NoSuchRecord);
    for (const Bar &bad : {day(1899'12'31), day(2026'02'30), day(2026'03'02, NAN)})
        EXPECT_EQ(failureOf([&] { writer->appendArrays(other, {day(2026'01'05), bad}); }), IllegalValue);
    writer->saveFolder();
    EXPECT_TRUE(contents() == before);
}

TEST_F(LibraryTest, DamageIsReportedAndNothingIsWrittenOverIt)
{
    fill(256);
    const auto writer = open();
    const Security first = writer->securities().first();
    const auto sound = contents();
    const std::tuple<QString, QByteArray, int> cases[] = {
        {"MASTER", sound["MASTER"].chopped(1), DamagedIndex},
        {"MASTER", {}, DamagedIndex},
        {"MASTER", QByteArray(sound["MASTER"]).replace(53, 1, "\2"), DamagedIndex},
        {"EMASTER", sound["EMASTER"].chopped(192), DamagedIndex},
        {"XMASTER", QByteArray(300, '\0'), DamagedIndex},
        {"F1.DAT", record(28, {{2, "\2"}}), DamagedData},
    };
    for (const auto &[name, damaged, failure] : cases) {
        files::replace(folder + name, damaged);
        const auto before = contents();
        EXPECT_EQ(failureOf([&] { writer->appendRecord(first, day(2026'01'05)); }), failure);
        writer->saveFolder();
        EXPECT_TRUE(contents() == before);
        files::replace(folder + name, sound[name]);
    }
}

TEST_F(LibraryTest, WritersTakeTurnsAndSeeEachOthersSecurities)
{
    const auto one = open();
    const auto other = open();
    const auto add = [](MetaStockWriter &writer, const QString &symbol) {
        return failureOf([&] { writer.addSecurity(symbol, {}, Periodicity::Daily); });
    };
    EXPECT_EQ(add(*one, "A"), 0);
    EXPECT_EQ(add(*other, "B"), InUse);
    one->saveFolder();
    EXPECT_EQ(add(*other, "B"), 0);
    other->saveFolder();
    EXPECT_EQ(add(*one, "B"), SymbolTaken);
    EXPECT_EQ(one->securityCount(), 2);
}

TEST_F(LibraryTest, WhatACutOffSaveLeftIsMendedOrLeftAlone)
{
    fill(1);
    const QByteArray shortEmaster = contents()["EMASTER"];
    const Security second = open()->addSecurity("B", "Bee", Periodicity::Daily);
    open()->appendRecord(second, day(2026'01'05));
    const auto whole = contents();
    files::replace(folder + "EMASTER", shortEmaster);
    files::replace(folder + "F2.DAT", record(28, {{2, "\1"}}) + "half a bar");
    open()->appendRecord(second, day(2026'01'05));
    EXPECT_EQ(contents(), whole);

    files::create(folder + "f3.dat", whole["F2.DAT"]);
    files::create(folder + "f4.dop", "stale");
    EXPECT_EQ(open()->addSecurity("C", {}, Periodicity::Daily).number, 4);
    EXPECT_THAT(filesIn(folder), ElementsAre("EMASTER", "F1.DAT", "F2.DAT", "F4.DAT", "MASTER", "f3.dat"));
}

TEST_F(LibraryTest, AnUnlistedDataFileIsTakenOnlyWhenItsHeaderCountsNoBar)
{
    fill(1);
    // Someone's bar of four fields: as short as a header of seven.
    const QByteArray oneBar = record(16, {{2, "\2"}}) + hex("00000081").repeated(4);
    files::create(folder + "F2.DAT", oneBar);
    files::create(folder + "F3.DAT", record(28, {{2, "\1"}}) + "half a bar");
    files::create(folder + "F4.DAT", {});
    const auto writer = open();
    for (const int number : {3, 4, 5})
        EXPECT_EQ(writer->addSecurity(QString::number(number), {}, Periodicity::Daily).number, number);
    writer->saveFolder();
    EXPECT_EQ(files::read(folder + "F2.DAT"), oneBar);
}

TEST_F(LibraryTest, AKilledFirstWriteOfASecurityLeavesNothingThatTheNextOneDoesNotMend)
{
    fill(1);
    const auto killedWhileWriting = [this](const QString &symbol) {
        if (const pid_t child = ::fork(); child != 0) {
            ::waitpid(child, nullptr, 0);
            return;
        }
        const auto writer = open();
        writer->appendArrays(writer->addSecurity(symbol, {}, Periodicity::Daily), {day(2026'01'05)});
        ::_exit(0); // before the indexes list it
    };
    killedWhileWriting("NEW");
    EXPECT_EQ(open()->securityCount(), 1);
    EXPECT_THAT(filesIn(folder), ElementsAre("EMASTER", "F1.DAT", "MASTER"));

    for (int kill = 0; kill < 2; ++kill)
        killedWhileWriting("NEW");
    const auto writer = open();
    const Security security = writer->addSecurity("NEW", "New", Periodicity::Daily);
    EXPECT_EQ(security.number, 2);
    EXPECT_EQ(writer->appendArrays(security, {day(2026'01'05), day(2026'01'06)}), 2);
    writer->saveFolder();
    EXPECT_THAT(datesOf("NEW"), ElementsAre(2026'01'05, 2026'01'06));
    EXPECT_THAT(filesIn(folder), ElementsAre("EMASTER", "F1.DAT", "F2.DAT", "MASTER"));
}

TEST_F(LibraryTest, AnotherUsersKilledAdditionsStopNoAdditionInASharedFolder)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can act as another user";
    // As a folder that all users share, where only a file's owner may delete it.
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    for (const auto &[killed, adding] : {std::pair{uid_t(0), nobody}, std::pair{nobody, uid_t(0)}}) {
        for (const QString &name : filesIn(folder))
            files::remove(folder + name);
        ASSERT_EQ(exitCodeAs(adding, [this] { fill(1); }), 0);
        ASSERT_EQ(exitCodeAs(killed,
                             [this] {
                                 const auto writer = open();
                                 writer->appendArrays(writer->addSecurity("BARS", {}, Periodicity::Daily),
                                                      {day(2026'01'05)});
                                 writer->addSecurity("NONE", {}, Periodicity::Daily);
                                 ::_exit(0); // before the indexes list them
                             }),
                  0);

        EXPECT_EQ(exitCodeAs(adding,
                             [this] {
                                 const auto writer = open();
                                 writer->appendArrays(writer->addSecurity("OWN", {}, Periodicity::Daily),
                                                      {day(2026'01'06)});
                                 writer->saveFolder();
                             }),
                  0)
            << "as " << adding;
        const auto own = open()->findSecurity("OWN", Periodicity::Daily);
        ASSERT_TRUE(own) << "as " << adding;
        // Not even root deletes another user's files, whose numbers stay theirs.
        EXPECT_EQ(own->number, 4);
        EXPECT_THAT(open()->loadData(*own), ElementsAre(day(2026'01'06)));
        EXPECT_EQ(open()->securityCount(), 2);
    }
}

TEST_F(LibraryTest, AnotherUsersNoteDeletesNoFile)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can act as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const QByteArray threeBars = record(28, {{2, "\4"}}) + QByteArray(3 * 28, '\1');
    const QByteArray noBar = record(28, {{2, "\1"}});
    // Under their own name, and under this user's, which anyone may take first in a shared folder.
    for (const QString &note :
         {QString(".tarvello-additions-65534"), ".tarvello-additions-" + QString::number(::geteuid())}) {
        for (const QString &name : filesIn(folder))
            files::remove(folder + name);
        fill(1);
        files::create(folder + "F4.DAT", threeBars);
        ASSERT_EQ(exitCodeAs(nobody,
                             [&] {
                                 files::create(folder + "F5.DAT", threeBars);
                                 files::create(folder + "F6.DAT", noBar);
                                 files::create(folder + note, "4\n5\n6\n");
                             }),
                  0);

        // The look that a killed addition's files wait for.
        EXPECT_EQ(open()->securityCount(), 1) << qPrintable(note);
        EXPECT_EQ(files::read(folder + "F4.DAT"), threeBars) << qPrintable(note);
        EXPECT_EQ(files::read(folder + "F5.DAT"), threeBars) << qPrintable(note);
        EXPECT_EQ(files::read(folder + "F6.DAT"), noBar) << qPrintable(note);
        EXPECT_EQ(files::read(folder + note), "4\n5\n6\n") << qPrintable(note);
    }
}

/// As root's daily run that adds a security to a folder that all share.
TEST_F(LibraryTest, ANumberWhoseFilesAreAnotherUsersIsPassedOverAndTheyStay)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can act as another user";
    const QByteArray noBar = record(28, {{2, "\1"}});
    const auto link = [this](const QString &name) { QFile::link(folder + "theirs", folder + name); };
    const std::tuple<const char *, QString, std::function<void()>> cases[] = {
        {"their F4.DOP", "F4.DOP", [this] { files::create(folder + "F4.DOP", "theirs"); }},
        {"their link as F4.DOP", "F4.DOP", [&] { link("F4.DOP"); }},
        {"their F4.DAT without bars", "F4.DAT", [&] { files::create(folder + "F4.DAT", noBar); }},
        {"their link as F4.DAT", "F4.DAT", [&] { link("F4.DAT"); }},
    };
    // What a name holds, without following a link.
    const auto held = [this](const QString &name) {
        const QFileInfo info(folder + name);
        return info.isSymLink() ? "a link to " + info.symLinkTarget().toUtf8() : files::read(folder + name);
    };
    for (const mode_t mode : {01777, 0777}) {
        for (const auto &[what, name, leave] : cases) {
            SCOPED_TRACE(testing::Message() << what << " in a folder of mode " << std::oct << mode);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), mode), 0);
            for (const QString &file : filesIn(folder))
                files::remove(folder + file);
            fill(3);
            ASSERT_EQ(exitCodeAs(nobody,
                                 [&] {
                                     files::create(folder + "theirs", "theirs");
                                     leave();
                                 }),
                      0);
            const QByteArray before = held(name);

            const auto writer = open();
            EXPECT_EQ(writer->addSecurity("NEW", {}, Periodicity::Daily).number, 5);
            writer->saveFolder();
            EXPECT_EQ(files::ownerOf(folder + name), files::Owner::AnotherUser);
            EXPECT_EQ(held(name), before);
            EXPECT_EQ(files::read(folder + "theirs"), "theirs");
        }
    }
}

TEST_F(LibraryTest, AnotherUsersFileInPlaceOfTheNoteIsNamedAndStays)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can act as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    fill(3);
    const QString note = folder + ".tarvello-additions-" + QString::number(::geteuid());
    // Those without a way to make them are made by root, and given away.
    const std::pair<QString, std::function<void()>> cases[] = {
        {"link", [&] { QFile::link(folder + "theirs", note); }},
        {"file", [&] { files::create(note, "theirs"); }},
        {"named pipe", {}},
        {"device", {}},
        {"folder", {}},
    };
    for (const auto &[kind, leave] : cases) {
        SCOPED_TRACE(qPrintable(kind));
        std::filesystem::remove(QFile::encodeName(note).toStdString());
        ASSERT_EQ(exitCodeAs(nobody,
                             [&] {
                                 files::replace(folder + "theirs", "theirs");
                                 if (leave)
                                     leave();
                             }),
                  0);
        if (!leave)
            leaveNoFileAs(nobody, kind, note);
        const auto before = filesIn(folder);

        try {
            open()->addSecurity("NEW", {}, Periodicity::Daily);
            ADD_FAILURE() << "added through their " << qPrintable(kind);
        } catch (const Error &error) {
            EXPECT_EQ(error.description(), "Cannot write " + note
                                               + ", the note of the securities being added until the indexes "
                                                 "list them: it is another user's "
                                               + kind);
        }
        EXPECT_EQ(filesIn(folder), before);
        EXPECT_EQ(files::ownerOf(note), files::Owner::AnotherUser);
        EXPECT_EQ(files::read(folder + "theirs"), "theirs");
        EXPECT_EQ(open()->securityCount(), 3);
    }
}

/// In a folder that all may write, a damaged index that another user's file holds is named as theirs.
TEST_F(LibraryTest, AnotherUsersDamagedIndexIsNamedAsTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can act as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    const auto damage = [this](const QString &name) {
        fill(3);
        files::replace(folder + name,
                       name == u"XMASTER" ? QByteArray(300, '\0') : files::read(folder + name).chopped(1));
    };
    const std::tuple<QString, uid_t, QString> cases[] = {
        {"MASTER", 0, " is damaged"},
        {"MASTER", nobody, " is another user's file, and damaged"},
        {"EMASTER", nobody, " is another user's file, and damaged"},
        {"XMASTER", nobody, " is another user's file, and damaged"},
    };
    for (const auto &[name, owner, words] : cases) {
        SCOPED_TRACE(testing::Message() << qPrintable(name) << " of user " << owner);
        for (const QString &each : filesIn(folder))
            files::remove(folder + each);
        ASSERT_EQ(exitCodeAs(owner, [&] { damage(name); }), 0);
        const auto before = contents();

        try {
            open()->addSecurity("NEW", {}, Periodicity::Daily);
            ADD_FAILURE() << "added to a damaged folder";
        } catch (const Error &error) {
            EXPECT_EQ(error.number(), DamagedIndex);
            EXPECT_EQ(error.description(), "The MetaStock index " + folder + name + words);
        }
        EXPECT_TRUE(contents() == before);
    }
}

TEST_F(LibraryTest, AnotherUsersNamedPipeIsPassedOverOrRefusedByNameButNeverWaitedFor)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "Only root can act as another user";
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 01777), 0);
    // Where the next addition looks: the indexes, the next number's data file, nobody's note, and the index
    // of a folder that holds no database yet.
    const std::tuple<QString, int, QString> cases[] = {
        {"XMASTER", 3, "XMASTER: it is a named pipe, not a file"},
        {"F4.DAT", 3, "number 5"},
        {".tarvello-additions-65534", 3, "number 4"},
        {"EMASTER", 0, "EMASTER: it is a named pipe, not a file"},
    };
    for (const auto &[name, securities, outcome] : cases) {
        SCOPED_TRACE(qPrintable(name));
        for (const QString &each : filesIn(folder))
            files::remove(folder + each);
        fill(securities);
        ASSERT_EQ(exitCodeAs(nobody,
                             [this, &name] {
                                 if (::mkfifo(QFile::encodeName(folder + name).constData(), 0666) != 0)
                                     throw Error(Error::Internal, "no pipe");
                             }),
                  0);

        const pid_t child = ::fork();
        if (child == 0) {
            // An open that blocks fails the test instead of holding it up.
            ::alarm(10);
            QString found;
            try {
                found = QString("number %1").arg(open()->addSecurity("NEW", {}, Periodicity::Daily).number);
            } catch (const Error &error) {
                found = error.description();
            }
            if (!found.endsWith(outcome))
                std::fprintf(stderr, "%s\n", qPrintable(found));
            ::_exit(found.endsWith(outcome) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0);
        struct stat pipe = {};
        EXPECT_EQ(::lstat(QFile::encodeName(folder + name).constData(), &pipe), 0);
        EXPECT_TRUE(S_ISFIFO(pipe.st_mode));
        files::remove(folder + name);
    }
}

TEST_F(LibraryTest, AKillAtAnyMomentKeepsEverySavedBar)
{
    fill(250);
    open()->appendRecord(open()->securities().first(), day(2026'01'05));
    for (int round = 1; round <= 25; ++round) {
        const QList<int> saved = datesOf("S1");
        const pid_t child = ::fork();
        if (child == 0) {
            const auto writer = open();
            for (int year = 2000 + round; year < 3000; year += 30) {
                writer->appendRecord(writer->addSecurity(QString::number(year), {}, Periodicity::Daily),
                                     day(2026'01'05));
                writer->appendRecord(writer->securities().first(), day(year * 10000 + 606));
                writer->saveFolder();
            }
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(300 * round));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        EXPECT_THAT(datesOf("S1"), testing::IsSupersetOf(saved));
        const auto reader = open();
        for (const Security &security : reader->securities().mid(250))
            EXPECT_THAT(reader->loadData(security), ElementsAre(day(2026'01'05)));
    }
}

} // namespace tarvello::test
