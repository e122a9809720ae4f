#include "support/servicestest.h"

namespace tarvello::test {

using namespace std::chrono_literals;
using standin::Fault;
using Outcome = HttpAnswer::Outcome;

class HttpClientTest : public ServicesTest
{
protected:
    HttpClientTest() { service.serve("/file", QByteArray(5000, 'x')); }

    HttpRequest request{.address = {Host::Update, "/file"}};
};

TEST_F(HttpClientTest, OnlyAWholeAnswerReplacesTheFile)
{
    const QString folder = installation.makeFolder("downloads");
    files::create(folder + "file", "old");
    for (const auto &[fault, outcome] : {std::pair{Fault::CutShort, Outcome::Failed},
                                         {Fault::Drop, Outcome::Failed},
                                         {Fault::ErrorStatus, Outcome::ErrorStatus}}) {
        service.fail("/file", fault);
        const HttpAnswer answer = await(services().http.get(request));
        EXPECT_EQ(answer.outcome, outcome);
        EXPECT_EQ(answer.body, "");
        EXPECT_EQ(await(services().http.downloadToFile(request, folder + "file")).outcome, outcome);
        EXPECT_EQ(files::read(folder + "file"), "old");
        service.heal();
    }

    std::pair<qint64, qint64> progress;
    request.progress = [&](qint64 received, qint64 announced) { progress = {received, announced}; };
    EXPECT_TRUE(await(services().http.downloadToFile(request, folder + "file")).ok());
    EXPECT_EQ(files::read(folder + "file").size(), 5000);
    EXPECT_THAT(progress, testing::Pair(5000, 5000));
    EXPECT_THAT(filesIn(folder), testing::ElementsAre("file"));
}

TEST_F(HttpClientTest, AStalledRequestEndsAtItsTimeoutOrAtAStop)
{
    service.fail("/file", Fault::Stall);
    std::stop_source stop;
    auto patient = services().http.get(request);
    auto stopped = services().http.get(request, stop.get_token());
    waitUntil([this] { return service.requests().size() == 2; });

    stop.request_stop();
    EXPECT_EQ(await(std::move(stopped)).outcome, Outcome::Stopped);
    clock.advance(59s);
    EXPECT_FALSE(patient.isReady());
    clock.advance(1s);
    EXPECT_EQ(await(std::move(patient)).outcome, Outcome::TimedOut);
}

TEST_F(HttpClientTest, ARoleWithoutAHostFailsAtOnceAndNamesItsLine)
{
    moreDeployment = "update=\n";
    const HttpAnswer answer = await(services().http.get(request));
    EXPECT_EQ(answer.outcome, Outcome::NoHost);
    EXPECT_THAT(answer.description, Has(u"\"update\""));
}

TEST_F(HttpClientTest, ReachesNamesUnderLocalhostAndKeepsOddSymbolsWhole)
{
    service.route("/echo", [](const standin::Request &asked) {
        return standin::Reply{asked.symbols().join(u'|').toUtf8()};
    });
    const QString path = "/echo?s=" + percentEncoded(u"AT&T #1+%20") + u'+' + percentEncoded(u"^A=X");
    EXPECT_EQ(await(services().http.get({.address = {Host::FinanceDomain, path, "uk"}})).body,
              "AT&T #1+%20|^A=X");
}

TEST_F(HttpClientTest, GivesUpOnAnAnswerBeyondTheLimit)
{
    service.serve("/file", QByteArray(HttpClient::answerLimit + 1, 'x'));
    EXPECT_EQ(await(services().http.get(request)).outcome, Outcome::Failed);
}

} // namespace tarvello::test
