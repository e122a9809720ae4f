#include "standin/standinservice.h"

#include "standin/historyendpoints.h"
#include "standin/quoteendpoints.h"
#include "standin/searchendpoints.h"
#include "standin/updateendpoints.h"

#include <QHttpServerRequest>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace tarvello::standin {

namespace {

Request requestOf(const QUrl &url)
{
    Request request{.path = url.path(), .query = QUrlQuery(url)};
    if (request.path.startsWith(u"/~")) {
        request.role = request.path.section(u'/', 1, 1).mid(1);
        request.path = request.path.mid(request.role.size() + 2);
    }
    return request;
}

/// Without a length, the answer ends where the connection closes.
QByteArray headOf(const Reply &reply, bool announcesLength)
{
    return "HTTP/1.1 " + QByteArray::number(reply.status) + (reply.status == 200 ? " OK" : " Error")
           + "\r\nContent-Type: " + reply.contentType
           + (announcesLength ? "\r\nContent-Length: " + QByteArray::number(reply.body.size())
                              : QByteArray("\r\nConnection: close"))
           + "\r\n\r\n";
}

} // namespace

QStringList Request::symbols() const
{
    QStringList codes = query.queryItemValue("s", QUrl::FullyEncoded).split(u'+', Qt::SkipEmptyParts);
    for (QString &code : codes)
        code = QUrl::fromPercentEncoding(code.toLatin1());
    return codes;
}

QString Request::text() const
{
    return role + u' ' + path + (query.isEmpty() ? QString() : u'?' + query.toString());
}

Reply Reply::page(const QByteArray &content, int status)
{
    return {"<html><body>\n" + content + "\n</body></html>\n", "text/html", status};
}

StandInService::StandInService(const Clock &clock) : m_market(clock)
{
    addQuoteEndpoints(*this);
    addSearchEndpoints(*this);
    addHistoryEndpoints(*this);
    addUpdateEndpoints(*this);
}

bool StandInService::start(quint16 port)
{
    // "localhost" names ::1 as well on most machines, and the web engine, trying that first, does not always
    // go on to 127.0.0.1. So the service listens on both loopbacks where it can, on the same port.
    for (int attempt = 0; attempt < 10; ++attempt) {
        auto ipv4 = std::make_unique<QTcpServer>();
        if (!ipv4->listen(QHostAddress::LocalHost, port))
            return false;
        auto ipv6 = std::make_unique<QTcpServer>();
        const bool both = ipv6->listen(QHostAddress::LocalHostIPv6, ipv4->serverPort());
        if (!both && port == 0 && ipv6->serverError() == QAbstractSocket::AddressInUseError)
            continue;
        m_port = ipv4->serverPort();
        bind(ipv4.release());
        if (both)
            bind(ipv6.release());
        return true;
    }
    return false;
}

void StandInService::serve(const QString &path, const QByteArray &body)
{
    route(path, [body](const Request &) { return Reply{.body = body}; });
}

bool StandInService::handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket)
{
    const Request request = requestOf(httpRequest.url());
    if (m_recording)
        m_requests += request.text();

    const std::optional<Fault> fault = takeFault(request.text());
    Reply reply = fault == Fault::ErrorPage ? Reply::page("Sorry, the service is busy.") : answer(request);
    if (fault == Fault::ErrorStatus)
        reply.status = 500;
    const bool isCut = fault == Fault::CutShort || fault == Fault::BreakOff;
    const bool isUnannounced = fault == Fault::BreakOff || fault == Fault::LoseLastLine;
    QByteArray body = reply.body.first(reply.body.size() / (isCut ? 2 : 1));
    if (fault == Fault::LoseLastLine)
        body.truncate(body.lastIndexOf('\n', body.size() - 2) + 1);
    if (fault != Fault::Drop && fault != Fault::Stall)
        socket->write(headOf(reply, !isUnannounced) + body);
    if (fault == Fault::Drop || isCut || isUnannounced)
        QMetaObject::invokeMethod(socket, [socket] { socket->disconnectFromHost(); }, Qt::QueuedConnection);
    return true;
}

Reply StandInService::answer(const Request &request) const
{
    if (const auto exact = m_routes.constFind(request.path); exact != m_routes.cend())
        return (*exact)(request);
    for (QString start = request.path; !start.isEmpty(); start.chop(1)) {
        if (const auto wildcard = m_routes.constFind(start + u'*'); wildcard != m_routes.cend())
            return (*wildcard)(request);
    }
    return Reply::page("Not Found", 404);
}

std::optional<Fault> StandInService::takeFault(const QString &request)
{
    for (PlannedFault &planned : m_faults) {
        if (planned.times == 0 || !request.contains(planned.match))
            continue;
        if (planned.times != always)
            --planned.times;
        return planned.fault;
    }
    return std::nullopt;
}

} // namespace tarvello::standin
