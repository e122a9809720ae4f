#pragma once

#include "standin/madeupmarket.h"

#include <QAbstractHttpServer>
#include <QUrlQuery>

#include <functional>

namespace tarvello::standin {

struct Request
{
    QString role; ///< from a first path segment "~role", by which tests tell the hosts apart
    QString path;
    QUrlQuery query;

    QString value(const QString &key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }

    /// The codes in "s=A+B+".
    QStringList symbols() const;

    /// "role /path?query"
    QString text() const;
};

struct Reply
{
    QByteArray body;
    QByteArray contentType = "text/plain";
    int status = 200;

    static Reply page(const QByteArray &content, int status = 200);
};

enum class Fault {
    Drop,         ///< closes the connection; Qt's client then repeats the request a few times by itself
    Stall,        ///< never answers
    CutShort,     ///< announces the whole answer and sends half
    BreakOff,     ///< sends half of the answer without announcing its length, as a server that stops mid-line
    LoseLastLine, ///< sends all but the last line without announcing its length, as a connection that closes
                  ///< between two lines
    ErrorPage,    ///< an HTML page with status 200
    ErrorStatus,  ///< the right answer with status 500
};

/// Speaks every endpoint of the public quote service and of the maker's servers, on loopback.
class StandInService : public QAbstractHttpServer
{
public:
    using Handler = std::function<Reply(const Request &)>;
    static constexpr int always = -1;

    explicit StandInService(const Clock &clock);

    /// Port 0 takes a free one.
    bool start(quint16 port = 0);
    quint16 port() const { return m_port; }

    MadeUpMarket &market() { return m_market; }

    /// Sets or replaces an endpoint. A path that ends in "*" takes all that begin like it.
    void route(const QString &path, const Handler &handler) { m_routes.insert(path, handler); }
    void serve(const QString &path, const QByteArray &body);

    /// Spoils the next `times` requests whose Request::text() contains `match`.
    void fail(const QString &match, Fault fault, int times = always) { m_faults += {match, fault, times}; }
    void heal() { m_faults.clear(); }

    /// Keeps a note of every request from now on, for requests().
    void recordRequests() { m_recording = true; }

    /// The Request::text() of those so far that contain `match`.
    QStringList requests(const QString &match = {}) const { return m_requests.filter(match); }

protected:
    bool handleRequest(const QHttpServerRequest &httpRequest, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &, QTcpSocket *) override {}

private:
    struct PlannedFault
    {
        QString match;
        Fault fault;
        int times;
    };

    Reply answer(const Request &request) const;
    std::optional<Fault> takeFault(const QString &request);

    MadeUpMarket m_market;
    quint16 m_port = 0;
    QHash<QString, Handler> m_routes;
    QList<PlannedFault> m_faults;
    bool m_recording = false;
    QStringList m_requests;
};

} // namespace tarvello::standin
