// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/ContentDecoder.h"

#include <zlib.h>

// Unpacks a gzip or deflate body with zlib as its pieces arrive, or hands a plain body to the sink
// untouched. The constructor picks the way from the encoding, and Feed then follows it. The zlib
// stream lives on between calls, so pieces must come in order. Feed returns true for a body that
// merely stops early, so Complete has to be asked after the last piece.
class TContentDecoder::TInflater {
public:
    explicit TInflater(bool deflate) : FDeflate(deflate) { }
    ~TInflater()
    {
        if (FStarted)
            inflateEnd(&FStream);
    }
    TInflater(const TInflater&) = delete;
    TInflater& operator=(const TInflater&) = delete;

    bool Feed(const char* data, qint64 size, const TSink& out)
    {
        if (!FStarted) {
            // "deflate" is meant as zlib's format, but some servers send it raw.
            const auto* first = reinterpret_cast<const unsigned char*>(data);
            // A zlib header has method 8 in its low four bits and, read as a big-endian number,
            // divides by 31: 78 9C is 30876, or 31 * 996.
            const bool zlib = size >= 2 && (first[0] & 0x0F) == 8 && ((first[0] << 8) | first[1]) % 31 == 0;
            // 15 expects a zlib wrapper, -15 raw deflate without one, and 15 + 16 a gzip wrapper
            // only.
            if (inflateInit2(&FStream, FDeflate ? (zlib ? 15 : -15) : 15 + 16) != Z_OK)
                return false;
            FStarted = true;
        }
        FStream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        FStream.avail_in = uInt(size);
        char piece[64 * 1024];
        while (FStream.avail_in > 0) {
            if (FEnded) {
                // A gzip file may be several members one after another;
                // nothing may follow a zlib or raw deflate stream, and a
                // body cut at the first end would be stored as a whole one.
                if (FDeflate || inflateReset(&FStream) != Z_OK)
                    return false;
                FEnded = false;
            }
            FStream.next_out = reinterpret_cast<Bytef*>(piece);
            FStream.avail_out = sizeof piece;
            const int rc = inflate(&FStream, Z_NO_FLUSH);
            // Z_BUF_ERROR only says that no progress was possible, so it is not damage.
            if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR)
                return false;
            const qint64 produced = qint64(sizeof piece - FStream.avail_out);
            if (produced > 0 && !out(piece, produced))
                return false;
            // Kept between calls: a member may end exactly with a piece, and only further bytes
            // start another.
            FEnded = rc == Z_STREAM_END;
            if (rc == Z_BUF_ERROR && produced == 0)
                break;
        }
        return true;
    }
    bool Ended() const { return FEnded; }

private:
    bool FDeflate;
    bool FStarted = false;
    bool FEnded = false;
    z_stream FStream{};
};

TContentDecoder::TContentDecoder(const QByteArray& encoding)
{
    if (encoding == "gzip" || encoding == "x-gzip" || encoding == "deflate")
        FInflater = std::make_unique<TInflater>(encoding == "deflate");
    else
        FReadable = encoding.isEmpty() || encoding == "identity";
}

TContentDecoder::~TContentDecoder() = default;

bool TContentDecoder::Feed(const char* data, qint64 size, const TSink& sink)
{
    return FInflater ? FInflater->Feed(data, size, sink) : sink(data, size);
}

bool TContentDecoder::Complete() const
{
    // A plain body carries no end mark, so its caller must compare the byte count with the
    // declared length.
    return !FInflater || FInflater->Ended();
}
