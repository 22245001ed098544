// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

// What the scripted server answers to one request.
struct TReply {
    enum TEnd {
        Close, // a normal end of the connection
        Reset, // the connection is reset after what was sent
        Hold,  // the connection stays open
    };
    QByteArray Head; // status line and headers, without the blank line; empty sends nothing
    QByteArray Body;
    TEnd End = Close;
    int DripBytes = 0;        // when set, the body goes out this many bytes at a time
    int DripMilliseconds = 0; // with this pause between pieces
};

TReply Ok(const QByteArray& body); // 200 with a matching Content-Length
TReply Answer(const QByteArray& statusAndHeaders, const QByteArray& body);
TReply Drip(TReply reply, int bytes, int milliseconds); // the body a few bytes at a time

// An HTTP server on 127.0.0.1 with an ephemeral port, answering each request
// from a script and recording the bytes it received. Tests reach it as the
// proxy, so any host name in an address ends up here.
class THttpTestServer : public QObject {
public:
    THttpTestServer();
    ~THttpTestServer() override;

    quint16 Port() const { return FServer.serverPort(); }
    QByteArray ProxyUrl() const;

    std::function<TReply(const QByteArray& request)> Script;
    QList<QByteArray> Requests; // head and body of each request, in arrival order

    // Sets http_proxy to this server (and clears no_proxy) while it lives.
    void UseAsProxy();

private:
    void Serve(class QTcpSocket* socket);
    QTcpServer FServer;
};

// A loopback port on which nothing listens.
quint16 ClosedPort();
