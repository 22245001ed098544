// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/Internet.h"

#include "net/CurlLibrary.h"
#include "net/Url.h"

#include <QCoreApplication>

#include <cstring>

namespace {

// The texts of this file that people read, for translation.
struct TInternetTexts {
    Q_DECLARE_TR_FUNCTIONS(TInternetTexts)
};

constexpr int kPollMilliseconds = 50;
// What libcurl receives at once, and what is held before the transfer pauses:
// the memory a download needs, whatever the size of the body.
constexpr long kReceiveSize = 256 * 1024;
constexpr qsizetype kBufferLimit = 2 * kReceiveSize;

} // namespace

// One libcurl easy handle driven through a multi handle, so the body can be
// pulled piece by piece: the write callback buffers what arrives, up to a
// limit, and pauses the transfer until Read has handed the buffer out.
// libcurl copies the strings it is given, except the post body.
struct THttpRequest::TState {
    CURL* Easy = nullptr;
    CURLM* Multi = nullptr;
    curl_slist* Headers = nullptr;
    std::function<bool()> StopRequested;
    char ErrorBuffer[CURL_ERROR_SIZE] = {};

    QByteArray Body;
    bool Post = false;

    // The response being received; reset at each status line, since a
    // redirect or an authentication round brings a new one.
    QByteArray StatusLine;
    QByteArray ContentLength;
    QByteArray ContentEncoding;
    bool HasContentLength = false;
    bool HasLocation = false;
    QList<std::pair<QByteArray, QByteArray>> AnswerHeaders;

    QByteArray Chunk;
    qsizetype ChunkOffset = 0;
    bool BodyStarted = false;
    bool Paused = false;
    bool Done = false;
    CURLcode Result = CURLE_OK;
    QString Failure;

    static size_t OnHeader(char* data, size_t size, size_t count, void* self);
    static size_t OnWrite(char* data, size_t size, size_t count, void* self);
    static int OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    bool ChunkLeft() const { return ChunkOffset < Chunk.size(); }
    void Pump();

    // Sets an option; the first one libcurl refuses becomes the failure, and
    // the request is then not sent. A libcurl older than the program needs
    // refuses the options it lacks, and a transfer must not run without one
    // of its rules: the protocols it may use (never from https down to
    // http), the redirect limit, the certificate check, the stall limit.
    template<class T> void Set(CURLoption option, const char* name, T value)
    {
        if (!Failure.isEmpty())
            return;
        const CURLcode rc = Curl().curl_easy_setopt(Easy, option, value);
        if (rc != CURLE_OK)
            Failure = TInternetTexts::tr("the installed libcurl refused %1 (%2)")
                          .arg(QLatin1String(name), QString::fromUtf8(Curl().curl_easy_strerror(rc)));
    }
};

// Names the option in the failure it may become.
#define VANTREL_SET(option, value) d->Set(option, #option, value)

size_t THttpRequest::TState::OnHeader(char* data, size_t size, size_t count, void* self)
{
    auto* s = static_cast<TState*>(self);
    const size_t n = size * count;
    const QByteArray line = QByteArray(data, qsizetype(n)).trimmed();
    if (line.startsWith("HTTP/")) {
        s->StatusLine = line;
        s->HasContentLength = false;
        s->HasLocation = false;
        s->ContentLength.clear();
        s->ContentEncoding.clear();
        s->AnswerHeaders.clear();
    } else {
        const qsizetype colon = line.indexOf(':');
        const QByteArray name = colon > 0 ? line.left(colon).trimmed() : QByteArray();
        if (!name.isEmpty())
            s->AnswerHeaders.append({name, line.mid(colon + 1).trimmed()});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            s->HasContentLength = true;
            s->ContentLength = line.mid(colon + 1).trimmed();
        } else if (name.compare("Content-Encoding", Qt::CaseInsensitive) == 0) {
            s->ContentEncoding = line.mid(colon + 1).trimmed().toLower();
        } else if (name.compare("Location", Qt::CaseInsensitive) == 0) {
            s->HasLocation = true;
        }
    }
    return n;
}

size_t THttpRequest::TState::OnWrite(char* data, size_t size, size_t count, void* self)
{
    auto* s = static_cast<TState*>(self);
    const size_t n = size * count;
    s->BodyStarted = true;
    // Data not handed out yet moves to the front; once the buffer is full,
    // the transfer pauses and libcurl keeps the data for later.
    const qsizetype left = s->Chunk.size() - s->ChunkOffset;
    if (left + qsizetype(n) > kBufferLimit) {
        s->Paused = true;
        return CURL_WRITEFUNC_PAUSE;
    }
    if (s->ChunkOffset > 0) {
        std::memmove(s->Chunk.data(), s->Chunk.constData() + s->ChunkOffset, size_t(left));
        s->ChunkOffset = 0;
    }
    s->Chunk.resize(left + qsizetype(n));
    std::memcpy(s->Chunk.data() + left, data, n);
    return n;
}

int THttpRequest::TState::OnProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* s = static_cast<TState*>(self);
    return s->StopRequested && s->StopRequested() ? 1 : 0;
}

void THttpRequest::TState::Pump()
{
    int running = 0;
    CURLMcode rc = Curl().curl_multi_perform(Multi, &running);
    int queued = 0;
    while (CURLMsg* msg = Curl().curl_multi_info_read(Multi, &queued)) {
        if (msg->msg == CURLMSG_DONE) {
            Done = true;
            Result = msg->data.result;
        }
    }
    if (rc != CURLM_OK && !Done) {
        Done = true;
        Result = CURLE_FAILED_INIT;
        Failure = QString::fromUtf8(Curl().curl_multi_strerror(rc));
    }
    if (!Done && !ChunkLeft())
        Curl().curl_multi_poll(Multi, nullptr, 0, kPollMilliseconds, nullptr);
}

THttpRequest::THttpRequest(const TInternetConnection& connection, const TRequestOptions& options,
                           std::function<bool()> stopRequested)
    : d(std::make_unique<TState>())
{
    d->StopRequested = std::move(stopRequested);
    if (!Curl().Loaded)
        return; // Send says that the Internet functions could not start
    d->Easy = Curl().curl_easy_init();
    d->Multi = Curl().curl_multi_init();
    if (!d->Easy || !d->Multi)
        return;

    // The port is given apart: one written into the host name makes the
    // address invalid instead of reaching another port.
    const bool secure = connection.Scheme.compare("https", Qt::CaseInsensitive) == 0;
    const int port = connection.Port > 0 ? connection.Port : secure ? 443 : 80;
    const QByteArray url = connection.Scheme + "://" + connection.Host + ":" + QByteArray::number(port)
        + EscapeUrlPath(options.ObjectPath);

    VANTREL_SET(CURLOPT_URL, url.constData());
    VANTREL_SET(CURLOPT_NOSIGNAL, 1L);
    VANTREL_SET(CURLOPT_BUFFERSIZE, kReceiveSize);
    VANTREL_SET(CURLOPT_ERRORBUFFER, d->ErrorBuffer);
    VANTREL_SET(CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_0));
    VANTREL_SET(CURLOPT_PROTOCOLS_STR, connection.Scheme.constData());
    VANTREL_SET(CURLOPT_PATH_AS_IS, 1L);
    // Redirects are followed as the system's Internet functions follow them.
    VANTREL_SET(CURLOPT_FOLLOWLOCATION, 1L);
    VANTREL_SET(CURLOPT_MAXREDIRS, 10L);
    // Never from https down to http.
    VANTREL_SET(CURLOPT_REDIR_PROTOCOLS_STR, connection.Scheme.constData());
    if (secure) {
        // libcurl's defaults, stated so that a build without them refuses.
        VANTREL_SET(CURLOPT_SSL_VERIFYPEER, 1L);
        VANTREL_SET(CURLOPT_SSL_VERIFYHOST, 2L);
        // The trust store that OpenSSL's programs take from the environment.
        // A libcurl built with a bundle path of its own never looks there, so
        // without this a user (or a test) could not trust a private authority.
        // Each variable replaces its own half, the file or the hashed folder,
        // and the other stays the system's.
        const QByteArray authorities = qgetenv("SSL_CERT_FILE");
        if (!authorities.isEmpty())
            VANTREL_SET(CURLOPT_CAINFO, authorities.constData());
        const QByteArray authorityFolder = qgetenv("SSL_CERT_DIR");
        if (!authorityFolder.isEmpty())
            VANTREL_SET(CURLOPT_CAPATH, authorityFolder.constData());
    }
    VANTREL_SET(CURLOPT_CONNECTTIMEOUT, 30L);
    VANTREL_SET(CURLOPT_LOW_SPEED_LIMIT, long(qMax(1, options.MinSpeed)));
    VANTREL_SET(CURLOPT_LOW_SPEED_TIME, long(qMax(1, options.StallLimit)));
    if (!connection.Session.Agent.isEmpty())
        VANTREL_SET(CURLOPT_USERAGENT, connection.Session.Agent.constData());
    if (!options.Referer.isEmpty())
        VANTREL_SET(CURLOPT_REFERER, options.Referer.constData());
    if (!connection.UserName.isEmpty()) {
        // Credentials go out only in answer to the server's challenge.
        VANTREL_SET(CURLOPT_USERNAME, connection.UserName.constData());
        VANTREL_SET(CURLOPT_PASSWORD, connection.Password.constData());
        VANTREL_SET(CURLOPT_HTTPAUTH, CURLAUTH_ANY);
    }
    d->Post = options.Verb == "POST";

    d->Headers = Curl().curl_slist_append(d->Headers, ("Accept: " + options.AcceptTypes).constData());
    if (options.Reload) {
        d->Headers = Curl().curl_slist_append(d->Headers, "Pragma: no-cache");
        d->Headers = Curl().curl_slist_append(d->Headers, "Cache-Control: no-cache");
    }
    d->Headers = Curl().curl_slist_append(d->Headers, "Expect:");
    for (const QByteArray& line : options.Headers) {
        // A line break would start a header of its own, or the body.
        if (!line.contains('\r') && !line.contains('\n'))
            d->Headers = Curl().curl_slist_append(d->Headers, line.constData());
    }

    VANTREL_SET(CURLOPT_HEADERFUNCTION, &TState::OnHeader);
    VANTREL_SET(CURLOPT_HEADERDATA, d.get());
    VANTREL_SET(CURLOPT_WRITEFUNCTION, &TState::OnWrite);
    VANTREL_SET(CURLOPT_WRITEDATA, d.get());
    VANTREL_SET(CURLOPT_NOPROGRESS, 0L);
    VANTREL_SET(CURLOPT_XFERINFOFUNCTION, &TState::OnProgress);
    VANTREL_SET(CURLOPT_XFERINFODATA, d.get());
}

THttpRequest::~THttpRequest()
{
    if (d->Multi && d->Easy)
        Curl().curl_multi_remove_handle(d->Multi, d->Easy);
    if (d->Easy)
        Curl().curl_easy_cleanup(d->Easy);
    if (d->Multi)
        Curl().curl_multi_cleanup(d->Multi);
    if (d->Headers)
        Curl().curl_slist_free_all(d->Headers);
}

bool THttpRequest::Send(const QByteArray& headerLine, const QByteArray& body)
{
    if (!d->Easy || !d->Multi) {
        d->Failure = TInternetTexts::tr("the Internet functions could not start");
        return false;
    }
    if (!headerLine.isEmpty())
        d->Headers = Curl().curl_slist_append(d->Headers, headerLine.constData());
    VANTREL_SET(CURLOPT_HTTPHEADER, d->Headers);
    if (d->Post) {
        d->Body = body;
        VANTREL_SET(CURLOPT_POSTFIELDS, d->Body.constData());
        VANTREL_SET(CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(d->Body.size()));
    }
#undef VANTREL_SET
    if (!d->Failure.isEmpty())
        return false;
    Curl().curl_multi_add_handle(d->Multi, d->Easy);
    while (!d->BodyStarted && !d->Done) {
        if (d->StopRequested && d->StopRequested())
            return false;
        d->Pump();
    }
    return StatusCode() != 0;
}

bool THttpRequest::Failed() const
{
    return d->Done && d->Result != CURLE_OK;
}

int THttpRequest::StatusCode() const
{
    long code = 0;
    if (d->Easy)
        Curl().curl_easy_getinfo(d->Easy, CURLINFO_RESPONSE_CODE, &code);
    return int(code);
}

QByteArray THttpRequest::StatusLine() const
{
    return d->StatusLine;
}

bool THttpRequest::QueryContentLength(QByteArray& text) const
{
    text = d->ContentLength;
    return d->HasContentLength;
}

qint64 THttpRequest::Read(char* buffer, qint64 size)
{
    // Like a blocking read of the system's: the whole size unless the body
    // ends first, so the pieces have one size until the last.
    qint64 got = 0;
    while (got < size) {
        if (d->ChunkLeft()) {
            const qint64 n = qMin<qint64>(size - got, d->Chunk.size() - d->ChunkOffset);
            std::memcpy(buffer + got, d->Chunk.constData() + d->ChunkOffset, size_t(n));
            d->ChunkOffset += n;
            got += n;
            continue;
        }
        if (d->Done || (d->StopRequested && d->StopRequested()))
            break;
        if (d->Paused) {
            d->Paused = false;
            Curl().curl_easy_pause(d->Easy, CURLPAUSE_CONT); // may deliver the held chunk at once
            continue;
        }
        d->Pump();
    }
    if (got > 0)
        return got;
    return d->Done && d->Result == CURLE_OK ? 0 : -1;
}

QString THttpRequest::ErrorText() const
{
    if (!d->Failure.isEmpty())
        return d->Failure;
    // libcurl's words for these name its own limits, not what the server did.
    switch (d->Result) {
    case CURLE_UNSUPPORTED_PROTOCOL:
        if (d->HasLocation)
            return TInternetTexts::tr("redirect to an unsupported address refused");
        break;
    case CURLE_TOO_MANY_REDIRECTS:
        return TInternetTexts::tr("too many redirects");
    case CURLE_OUT_OF_MEMORY:
        if (!d->BodyStarted)
            return TInternetTexts::tr("the server's header is too large");
        break;
    default:
        break;
    }
    if (d->ErrorBuffer[0])
        return QString::fromUtf8(d->ErrorBuffer).trimmed();
    return QString::fromUtf8(Curl().curl_easy_strerror(d->Result));
}

bool THttpRequest::Unreached() const
{
    return d->Failure.isEmpty()
        && (d->Result == CURLE_COULDNT_CONNECT || d->Result == CURLE_COULDNT_RESOLVE_HOST
            || d->Result == CURLE_COULDNT_RESOLVE_PROXY);
}

QString THttpRequest::UnreachedReason() const
{
    switch (d->Result) {
    case CURLE_COULDNT_CONNECT:
        return TInternetTexts::tr("connection refused");
    case CURLE_COULDNT_RESOLVE_HOST:
        return TInternetTexts::tr("host not found");
    case CURLE_COULDNT_RESOLVE_PROXY:
        return TInternetTexts::tr("proxy not found");
    default:
        return ErrorText();
    }
}

QByteArray THttpRequest::ContentEncoding() const
{
    return d->ContentEncoding;
}

QList<std::pair<QByteArray, QByteArray>> THttpRequest::Headers() const
{
    return d->AnswerHeaders;
}
