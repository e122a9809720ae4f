#include "faults/hostileservice.h"

#include <QTcpSocket>

namespace tarvello::test {

HostileService::HostileService()
{
    if (!listen(QHostAddress::LocalHost))
        throw std::runtime_error("The hostile service cannot listen");
    connect(this, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = nextPendingConnection()) {
            connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        }
    });
}

void HostileService::answerWith(const QByteArray &bytes, Ending ending)
{
    m_bytes = bytes;
    m_ending = ending;
}

void HostileService::drip()
{
    for (QTcpSocket *socket : findChildren<QTcpSocket *>()) {
        if (socket->state() == QTcpSocket::ConnectedState && socket->objectName() == u"answered")
            socket->write("1");
    }
}

void HostileService::answer(QTcpSocket *socket)
{
    if (!socket->readAll().endsWith("\r\n\r\n"))
        return;
    ++m_requestCount;
    socket->setObjectName("answered");
    socket->write(m_bytes);
    if (m_ending == Ending::Close) {
        socket->disconnectFromHost();
    } else if (m_ending == Ending::Endless) {
        connect(socket, &QTcpSocket::bytesWritten, socket, [socket] {
            if (socket->bytesToWrite() == 0)
                socket->write(QByteArray(1 << 20, '1'));
        });
    }
}

} // namespace tarvello::test
