// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/Sha256.h"

#include "runtime/LateLibrary.h"

#include <QIODevice>

#include <openssl/evp.h>

#include <array>

namespace {

// libcrypto, loaded at the first digest: linked, it would be loaded at
// every start. libcurl brings the same one for a download.
#define VANTREL_CRYPTO_FUNCTIONS(F)                                                                                    \
    F(EVP_MD_fetch)                                                                                                    \
    F(EVP_MD_CTX_new)                                                                                                  \
    F(EVP_MD_CTX_free)                                                                                                 \
    F(EVP_DigestInit_ex)                                                                                               \
    F(EVP_DigestUpdate)                                                                                                \
    F(EVP_DigestFinal_ex)                                                                                              \
    F(OPENSSL_thread_stop)
struct TCryptoFunctions {
    VANTREL_CRYPTO_FUNCTIONS(VANTREL_LATE_FUNCTION)
    // Fetched once: looking the algorithm up for each digest takes locks
    // that the import's workers would wait on.
    EVP_MD* Sha256 = nullptr;
    bool Loaded = false;
};

const TCryptoFunctions& Crypto()
{
    static const TCryptoFunctions functions = [] {
        TCryptoFunctions loaded = LoadLate<TCryptoFunctions>("libcrypto.so.3", [](auto& functions, auto& library) {
            VANTREL_CRYPTO_FUNCTIONS(VANTREL_TAKE_LATE_FUNCTION)
        });
        if (loaded.Loaded) {
            loaded.Sha256 = loaded.EVP_MD_fetch(nullptr, "SHA2-256", nullptr);
            // The fetch leaves this thread an error state of libcrypto's,
            // which a worker thread of the import's would take to its end
            // unfreed; the digests themselves make none.
            loaded.OPENSSL_thread_stop();
        }
        loaded.Loaded = loaded.Sha256 != nullptr;
        return loaded;
    }();
    return functions;
}

} // namespace

TSha256::TSha256(TEngine engine)
{
    if (engine == TEngine::Fastest && Crypto().Loaded) {
        FContext = Crypto().EVP_MD_CTX_new();
        if (FContext && Crypto().EVP_DigestInit_ex(FContext, Crypto().Sha256, nullptr) == 1)
            return;
        Crypto().EVP_MD_CTX_free(FContext);
        FContext = nullptr;
    }
    FQt.emplace(QCryptographicHash::Sha256);
}

TSha256::~TSha256()
{
    if (FContext)
        Crypto().EVP_MD_CTX_free(FContext);
}

void TSha256::Add(QByteArrayView bytes)
{
    if (!FContext)
        FQt->addData(bytes);
    else if (!bytes.isEmpty() && Crypto().EVP_DigestUpdate(FContext, bytes.data(), size_t(bytes.size())) != 1)
        FFailed = true;
}

bool TSha256::Add(QIODevice& device)
{
    if (!device.isOpen() || !device.isReadable())
        return false;
    std::array<char, 16384> buffer;
    qint64 got = 0;
    while ((got = device.read(buffer.data(), qint64(buffer.size()))) > 0)
        Add(QByteArrayView(buffer.data(), got));
    return got == 0 && device.atEnd();
}

QByteArray TSha256::Hex()
{
    if (!FContext)
        return FQt->result().toHex();
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest;
    unsigned int size = 0;
    if (FFailed || Crypto().EVP_DigestFinal_ex(FContext, digest.data(), &size) != 1)
        return QByteArray();
    return QByteArray(reinterpret_cast<const char*>(digest.data()), qsizetype(size)).toHex();
}
