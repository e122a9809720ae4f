#pragma once

#include <QTcpServer>

namespace tarvello::test {

/// A server on loopback that gives every request the same raw answer, however bad.
class HostileService : public QTcpServer
{
public:
    enum class Ending {
        Close,
        Stall,   ///< keeps the connection, and sends no more than drip() does
        Endless, ///< goes on for as long as the client reads
    };

    HostileService();

    void answerWith(const QByteArray &bytes, Ending ending);
    int requestCount() const { return m_requestCount; }

    /// Sends one more byte of every answer that has stalled.
    void drip();

private:
    void answer(QTcpSocket *socket);

    QByteArray m_bytes;
    Ending m_ending = Ending::Close;
    int m_requestCount = 0;
};

} // namespace tarvello::test
