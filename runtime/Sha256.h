// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QCryptographicHash>

#include <optional>

class QIODevice;
struct evp_md_ctx_st;

// The SHA-256 digest of bytes given a piece at a time. libcrypto's where it
// can be loaded, late, as libcurl is: with the processor's SHA instructions
// it reads some 1.8 GB/s where Qt's reads 230 MB/s, and an import digests
// every cheat file it writes. Qt's where it cannot.
class TSha256 {
public:
    enum class TEngine {
        Fastest, // libcrypto's where there is one
        Qt,
    };

    explicit TSha256(TEngine engine = TEngine::Fastest);
    ~TSha256();
    TSha256(const TSha256&) = delete;
    TSha256& operator=(const TSha256&) = delete;

    void Add(QByteArrayView bytes);
    // The rest of the bytes of `device`; false when they cannot be read.
    bool Add(QIODevice& device);
    // The digest of all that was added, in lower-case hex; empty in the
    // unlikely case that libcrypto failed on the way. Once.
    QByteArray Hex();

    // Whether libcrypto digests, not Qt.
    bool UsesLibcrypto() const { return FContext != nullptr; }

private:
    evp_md_ctx_st* FContext = nullptr;
    bool FFailed = false;
    std::optional<QCryptographicHash> FQt;
};
