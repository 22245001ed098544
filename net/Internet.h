// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

// The few Internet operations the download worker needs, in the shape it
// uses them: a session, a connection to a host, a request that is sent, asked
// for its declared length and then read piece by piece. Built on libcurl;
// the system's proxy settings (http_proxy, no_proxy) apply.

struct TInternetSession {
    QByteArray Agent; // user-agent text; empty sends none
};

struct TInternetConnection {
    const TInternetSession& Session;
    QByteArray Host;
    QByteArray UserName;
    QByteArray Password;
    int Port = 0; // 0: 80, or 443 for https
    // "http" or "https" (the certificate then checked against the system's
    // store, or the one SSL_CERT_FILE or SSL_CERT_DIR names); the request and
    // every redirect keep to it.
    QByteArray Scheme = "http";
};

struct TRequestOptions {
    QByteArray Verb;           // "GET" or "POST"
    QByteArray ObjectPath;     // raw bytes; what a URL path cannot hold is escaped here
    QByteArray Referer;        // empty sends none
    QByteArray AcceptTypes;    // the Accept header
    bool Reload = true;        // bypass caches on the way
    int StallLimit = 60;       // seconds slower than MinSpeed before the transfer fails
    int MinSpeed = 1;          // bytes a second
    QList<QByteArray> Headers; // more header lines, "Name: value"
};

class THttpRequest {
public:
    // `stopRequested` is polled while the request waits on the network, so a
    // stop does not wait for the network.
    THttpRequest(const TInternetConnection& connection, const TRequestOptions& options,
                 std::function<bool()> stopRequested);
    ~THttpRequest();
    THttpRequest(const THttpRequest&) = delete;
    THttpRequest& operator=(const THttpRequest&) = delete;

    // Sends the request with extra header lines and a body, and waits for the
    // response (after redirects and authentication). False when no HTTP
    // response arrived at all.
    bool Send(const QByteArray& headerLine, const QByteArray& body);

    // True once the transfer has ended with a failure of its own (a refused
    // redirect, a reset), whatever status line came before it.
    bool Failed() const;

    int StatusCode() const;
    QByteArray StatusLine() const; // "HTTP/1.0 404 Not Found"

    // The Content-Length header's text as the server sent it; false when the
    // response has none.
    bool QueryContentLength(QByteArray& text) const;
    // The Content-Encoding header in lower case ("gzip"), empty without one.
    QByteArray ContentEncoding() const;
    // The response's header lines as name and value, in the order they came.
    QList<std::pair<QByteArray, QByteArray>> Headers() const;

    // `size` bytes of the body, fewer only at its end or when a stop is
    // requested: the count, 0 at the end, -1 on failure.
    qint64 Read(char* buffer, qint64 size);

    // Why the request failed, in words.
    QString ErrorText() const;
    // True when the request failed because no server could be reached at
    // all: its name was not found or the connection was refused.
    bool Unreached() const;
    // Then why, in a few plain words ("connection refused").
    QString UnreachedReason() const;

private:
    struct TState;
    std::unique_ptr<TState> d;
};

// Loads libcurl and makes its global state now, ahead of the first request,
// which otherwise does. Any thread may call it, while a request starts too:
// whichever comes first loads it and the other waits for that, as
// curl_global_init must be done once before any other call into libcurl.
void LoadInternetLibrary();
