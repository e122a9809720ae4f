#pragma once

#include "platform/async.h"
#include "platform/clock.h"
#include "platform/hosts.h"

#include <QByteArray>

#include <chrono>
#include <functional>
#include <memory>

class QNetworkAccessManager;

namespace tarvello {

struct HttpRequest
{
    Address address;

    /// How long the whole answer may take. For a download: how long the server may stay silent.
    std::chrono::seconds timeout{60};

    /// Called as the answer arrives. `announced` is 0 when the server announced no length.
    std::function<void(qint64 received, qint64 announced)> progress;
};

struct HttpAnswer
{
    enum class Outcome {
        Ok,          ///< a 2xx status and the whole body
        ErrorStatus, ///< the server answered, but with another status
        Failed,      ///< unreachable, cut short, too long, or not stored
        TimedOut,
        Stopped,
        NoHost, ///< tarvello.ini names no host for the request's role
        NoKey,  ///< tarvello.ini names no key to check downloaded code with
    };

    Outcome outcome = Outcome::Failed;
    QByteArray body;     ///< empty unless the outcome is Ok
    QString description; ///< the status line, or what went wrong; for NoHost and NoKey, what to fill in
    /// Ok, and it said where it ends: by a Content-Length, or in chunks. An answer that ends where its
    /// connection closes may have lost its end unnoticed.
    bool isDelimited = false;

    bool ok() const { return outcome == Outcome::Ok; }

    /// Only these are worth another attempt.
    bool transportFailed() const { return outcome == Outcome::Failed || outcome == Outcome::TimedOut; }
};

/// The program's one way to the web: the system's proxy, kept-alive connections, never a cache.
class HttpClient
{
public:
    static constexpr qint64 answerLimit = qint64(16) << 20;
    static constexpr qint64 downloadLimit = qint64(2) << 30;

    HttpClient(Hosts hosts, Clock &clock);
    ~HttpClient();

    const Hosts &hosts() const { return m_hosts; }

    Task<HttpAnswer> get(HttpRequest request, std::stop_token stop = {});

    /// Stores the answer in the file `path`, which is replaced only by an answer that arrived whole.
    Task<HttpAnswer> downloadToFile(HttpRequest request, QString path, std::stop_token stop = {});

private:
    enum class Kind { Answer, Download };
    using Sink = std::function<void(const QByteArray &)>;

    Task<HttpAnswer> transfer(HttpRequest request, Kind kind, Sink sink, std::stop_token stop);

    Hosts m_hosts;
    Clock &m_clock;
    std::unique_ptr<QNetworkAccessManager> m_network;
};

} // namespace tarvello
