#include "platform/httpclient.h"

#include "platform/error.h"
#include "platform/files.h"

#include <QCoreApplication>
#include <QDir>
#include <QHostInfo>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>

#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

namespace tarvello {

namespace {

using Outcome = HttpAnswer::Outcome;

QNetworkRequest networkRequest(QUrl url)
{
    QNetworkRequest request;
    // Names under "localhost" mean this machine (RFC 6761), but not every resolver knows. Where "localhost"
    // itself names ::1 as well, Qt's client starts only the first of the requests made while it picks one of
    // the two, and the rest wait for that one's answer.
    if (url.host() == u"localhost" || url.host().endsWith(u".localhost")) {
        request.setRawHeader("Host", url.authority().toLatin1());
        url.setHost("127.0.0.1");
    }
    request.setUrl(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, QByteArray("Tarvello Pro"));
    // Uncompressed, so that the announced length can be checked.
    request.setRawHeader("Accept-Encoding", "identity");
    request.setRawHeader("Cache-Control", "no-cache");
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return request;
}

int statusOf(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool isSuccess(int status)
{
    return status / 100 == 2;
}

HttpAnswer judge(const QNetworkReply &reply, qint64 received)
{
    const int status = statusOf(reply);
    const QString statusLine = QString("%1 %2").arg(status).arg(
        reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString());
    if (status != 0 && !isSuccess(status))
        return {.outcome = Outcome::ErrorStatus, .description = statusLine};
    if (reply.error() != QNetworkReply::NoError || status == 0)
        return {.outcome = Outcome::Failed, .description = reply.errorString()};

    const QVariant announced = reply.header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() != received)
        return {.outcome = Outcome::Failed, .description = "The answer was cut short"};
    // Qt fails a chunked answer that breaks off.
    const bool isChunked = reply.rawHeader("Transfer-Encoding").toLower().contains("chunked");
    return {
        .outcome = Outcome::Ok, .description = statusLine, .isDelimited = announced.isValid() || isChunked};
}

/// Shuts down, whichever thread uses them, this process's TCP connections to one of the addresses that hold
/// bytes not yet read. Those that wait for an answer, or are idle, stay.
void shutDownFloodedConnections(const QList<QHostAddress> &addresses, quint16 port)
{
    for (const QString &entry : QDir("/proc/self/fd").entryList(QDir::System)) {
        const int descriptor = entry.toInt();
        sockaddr_storage peer{};
        socklen_t size = sizeof(peer);
        int unread = 0;
        if (getpeername(descriptor, reinterpret_cast<sockaddr *>(&peer), &size) != 0
            || ioctl(descriptor, FIONREAD, &unread) != 0 || unread == 0)
            continue;
        QHostAddress address(reinterpret_cast<const sockaddr *>(&peer));
        const quint16 peerPort = peer.ss_family == AF_INET6
                                     ? ntohs(reinterpret_cast<const sockaddr_in6 &>(peer).sin6_port)
                                     : ntohs(reinterpret_cast<const sockaddr_in &>(peer).sin_port);
        if (peerPort == port && std::ranges::any_of(addresses, [&](const QHostAddress &candidate) {
                return candidate.isEqual(address, QHostAddress::TolerantConversion);
            }))
            shutdown(descriptor, SHUT_RDWR);
    }
}

/// Qt's network thread reads an answer's head a byte per system call, and does not leave that loop while
/// more bytes wait. A head that never ends, sent quickly enough, so keeps the thread from the abort and from
/// every later request, and grows for as long as it comes. Only a broken connection ends the loop: this
/// breaks those to the reply's server, or to its proxy, on which bytes pile up. A sound answer that happens
/// to be among them fails, and is tried again.
void breakConnectionsOf(const QNetworkReply &reply)
{
    const QUrl url = reply.url();
    const QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
    const bool direct = proxy.type() == QNetworkProxy::NoProxy || proxy.type() == QNetworkProxy::DefaultProxy;
    const QString host = direct ? url.host() : proxy.hostName();
    const quint16 port = direct ? quint16(url.port(url.scheme() == u"https" ? 443 : 80)) : proxy.port();
    if (const QHostAddress address(host); !address.isNull())
        return shutDownFloodedConnections({address}, port);
    // Qt has just looked the name up, so the answer comes from its cache.
    QHostInfo::lookupHost(host, QCoreApplication::instance(), [port](const QHostInfo &info) {
        shutDownFloodedConnections(info.addresses(), port);
    });
}

} // namespace

HttpClient::HttpClient(Hosts hosts, Clock &clock)
    : m_hosts(std::move(hosts))
    , m_clock(clock)
    , m_network(std::make_unique<QNetworkAccessManager>())
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
}

HttpClient::~HttpClient() = default;

Task<HttpAnswer> HttpClient::get(HttpRequest request, std::stop_token stop)
{
    QByteArray body;
    const auto collect = [&body](const QByteArray &block) { body += block; };
    HttpAnswer answer = co_await transfer(std::move(request), Kind::Answer, collect, std::move(stop));
    if (answer.ok())
        answer.body = std::move(body);
    co_return answer;
}

Task<HttpAnswer> HttpClient::downloadToFile(HttpRequest request, QString path, std::stop_token stop)
{
    try {
        files::Replacement file(path);
        const auto store = [&file](const QByteArray &block) { file.write(block); };
        HttpAnswer answer = co_await transfer(std::move(request), Kind::Download, store, std::move(stop));
        if (answer.ok())
            file.commit();
        co_return answer;
    } catch (const Error &error) {
        co_return HttpAnswer{.outcome = Outcome::Failed, .description = error.description()};
    }
}

Task<HttpAnswer> HttpClient::transfer(HttpRequest request, Kind kind, Sink sink, std::stop_token stop)
{
    const HttpAnswer stopped{.outcome = Outcome::Stopped, .description = "Stopped"};
    if (stop.stop_requested())
        co_return stopped;
    if (const Host host = request.address.host; !m_hosts.isSet(host))
        co_return HttpAnswer{.outcome = Outcome::NoHost, .description = Hosts::missingHostMessage(host)};

    // Deleting the reply aborts a transfer that is still going.
    const std::unique_ptr<QNetworkReply> reply(m_network->get(networkRequest(m_hosts.url(request.address))));
    // Without a bound, a server that sends faster than Qt's thread reads keeps it from the abort, and from
    // every later request.
    reply->setReadBufferSize(1 << 20);
    std::optional<HttpAnswer> givenUp;
    bool headArrived = false;
    qint64 received = 0;
    Wakeup ended(stop);
    Timer deadline(m_clock);

    const auto giveUp = [&](Outcome outcome, const QString &description) {
        givenUp = HttpAnswer{.outcome = outcome, .description = description};
        ended.wake();
    };
    const auto takeBlock = [&] {
        const QByteArray block = reply->readAll();
        if (givenUp)
            return;
        received += block.size();
        if (received > (kind == Kind::Download ? downloadLimit : answerLimit))
            return giveUp(Outcome::Failed, "The answer is too long");
        if (kind == Kind::Download)
            deadline.start(request.timeout);
        if (!isSuccess(statusOf(*reply)))
            return;
        try {
            sink(block);
        } catch (...) {
            return giveUp(Outcome::Failed, Error::current().description());
        }
        if (request.progress)
            request.progress(received, reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    };

    QObject::connect(reply.get(), &QNetworkReply::metaDataChanged, &ended, [&] { headArrived = true; });
    QObject::connect(reply.get(), &QNetworkReply::redirected, &ended, [&] { headArrived = false; });
    QObject::connect(reply.get(), &QNetworkReply::readyRead, &ended, takeBlock);
    QObject::connect(reply.get(), &QNetworkReply::finished, &ended, &Wakeup::wake);
    QObject::connect(&deadline, &Timer::timeout, &ended,
                     [&] { giveUp(Outcome::TimedOut, "The request timed out"); });
    deadline.start(request.timeout);
    co_await ended;

    reply->disconnect(&ended);
    if (!headArrived && !reply->isFinished())
        breakConnectionsOf(*reply);
    if (stop.stop_requested())
        co_return stopped;
    co_return givenUp ? *givenUp : judge(*reply, received);
}

} // namespace tarvello
