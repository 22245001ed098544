// SPDX-License-Identifier: GPL-3.0-or-later
#include "HttpTestServer.h"

#include <QTcpSocket>
#include <QTimer>

#include <sys/socket.h>

// Serves scripted HTTP replies on a loopback port, driven by signals, so the owning thread's event
// loop must run. Each accepted socket gathers bytes until a whole request is in; that request is
// recorded and handed to Script, and the reply goes out at once or in timed pieces before the
// connection is closed, reset or held. Ok, Answer and Drip build the replies and nest, as in
// Drip(Ok(body), 10, 50).
TReply Ok(const QByteArray& body)
{
    return Answer("HTTP/1.0 200 OK\r\nContent-Length: " + QByteArray::number(body.size()), body);
}

TReply Answer(const QByteArray& statusAndHeaders, const QByteArray& body)
{
    TReply reply;
    reply.Head = statusAndHeaders;
    reply.Body = body;
    return reply;
}

TReply Drip(TReply reply, int bytes, int milliseconds)
{
    reply.DripBytes = bytes;
    reply.DripMilliseconds = milliseconds;
    return reply;
}

THttpTestServer::THttpTestServer()
{
    if (!FServer.listen(QHostAddress::LocalHost, 0))
        qFatal("test server cannot listen");
    connect(&FServer, &QTcpServer::newConnection, this, [this] {
        // One newConnection signal can stand for several waiting connections, so the queue is
        // emptied each time.
        while (QTcpSocket* socket = FServer.nextPendingConnection())
            Serve(socket);
    });
}

THttpTestServer::~THttpTestServer()
{
    // Both variables are removed, not put back to what they held before the server was made.
    qunsetenv("http_proxy");
    qunsetenv("no_proxy");
}

QByteArray THttpTestServer::ProxyUrl() const
{
    return "http://127.0.0.1:" + QByteArray::number(Port());
}

void THttpTestServer::UseAsProxy()
{
    qputenv("http_proxy", ProxyUrl());
    // A host listed in no_proxy would bypass this server.
    qunsetenv("no_proxy");
}

namespace {

// The request is complete once its head and the body it declares are in.
bool RequestComplete(const QByteArray& data)
{
    // With the blank line at offset 40 and Content-Length: 5, the request is complete from 40 + 4
    // + 5 = 49 bytes on. A missing or unreadable length counts as 0.
    const qsizetype headEnd = data.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    qsizetype length = 0;
    for (const QByteArray& line : data.left(headEnd).split('\n')) {
        if (line.toLower().startsWith("content-length:"))
            length = line.mid(15).trimmed().toLongLong();
    }
    return data.size() >= headEnd + 4 + length;
}

void ResetConnection(QTcpSocket* socket)
{
    // abort() throws away what Qt still buffers, so the reply is pushed to the system first. A
    // zero linger time then makes the close send a reset instead of a normal end.
    socket->flush();
    const linger hard{1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    socket->abort();
}

void Finish(QTcpSocket* socket, TReply::TEnd end)
{
    // Hold matches neither branch, so the socket stays open until the client leaves.
    if (end == TReply::Reset)
        ResetConnection(socket);
    else if (end == TReply::Close)
        socket->disconnectFromHost();
}

} // namespace

void THttpTestServer::Serve(QTcpSocket* socket)
{
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    // A request may arrive over several readyRead signals, so its bytes are kept here between
    // them.
    auto* received = new QByteArray;
    connect(socket, &QObject::destroyed, socket, [received] { delete received; });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
        received->append(socket->readAll());
        if (received->isEmpty() || !RequestComplete(*received))
            return;
        Requests.append(*received);
        const TReply reply = Script ? Script(*received) : Ok("ok");
        // Emptied so that the next request on a connection left open starts afresh.
        received->clear();
        if (reply.Head.isEmpty()) {
            Finish(socket, reply.End);
            return;
        }
        socket->write(reply.Head + "\r\n\r\n");
        if (reply.DripBytes <= 0) {
            socket->write(reply.Body);
            Finish(socket, reply.End);
            return;
        }
        // The first piece goes out at once, the others one pause apart.
        auto* timer = new QTimer(socket);
        // Shared because the lambda is copied into the connection: the timer's copy and the direct
        // call below must advance the same offset, or the first piece would go out twice.
        auto offset = std::make_shared<qsizetype>(0);
        const auto sendPiece = [socket, timer, reply, offset] {
            socket->write(reply.Body.mid(*offset, reply.DripBytes));
            *offset += reply.DripBytes;
            // A body of 10 bytes dripped 4 at a time goes out as 4, 4 and 2; an empty body
            // finishes on the first call.
            if (*offset >= reply.Body.size()) {
                timer->stop();
                Finish(socket, reply.End);
            }
        };
        connect(timer, &QTimer::timeout, socket, sendPiece);
        // Started before the first piece, so that when one piece is the whole body the stop() in
        // sendPiece takes effect.
        timer->start(reply.DripMilliseconds);
        sendPiece();
    });
}

quint16 ClosedPort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
