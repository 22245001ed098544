// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <functional>
#include <memory>

// Turns a body as the server sent it into the bytes to store, piece by piece
// as it arrives: as they are, or unpacked when the server compressed them
// (gzip, deflate) although the request never asked it to.
class TContentDecoder {
public:
    // Takes one decoded piece; false stops the decoding.
    using TSink = std::function<bool(const char* data, qint64 size)>;

    // `encoding` is the answer's Content-Encoding in lower case, empty
    // without one.
    explicit TContentDecoder(const QByteArray& encoding);
    ~TContentDecoder();
    TContentDecoder(const TContentDecoder&) = delete;
    TContentDecoder& operator=(const TContentDecoder&) = delete;

    // False for an encoding that cannot be read: nothing is to be fed then.
    bool Readable() const { return FReadable; }
    // Hands what the bytes decode to to `sink`; false when they are damaged
    // or the sink said stop.
    bool Feed(const char* data, qint64 size, const TSink& sink);
    // False while a compressed body has not reached its own end, however
    // many bytes came.
    bool Complete() const;

private:
    class TInflater;
    std::unique_ptr<TInflater> FInflater;
    bool FReadable = true;
};
