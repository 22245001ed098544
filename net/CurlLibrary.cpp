// SPDX-License-Identifier: GPL-3.0-or-later
#include "net/CurlLibrary.h"

#include "net/Internet.h"

namespace {

TCurlFunctions LoadCurl()
{
    TCurlFunctions f = LoadLate<TCurlFunctions>(
        "libcurl.so.4", [](auto& functions, auto& library) { VANTREL_CURL_FUNCTIONS(VANTREL_TAKE_LATE_FUNCTION) });
    // Its global state is made once, before any request, here.
    f.Loaded = f.Loaded && f.curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return f;
}

} // namespace

const TCurlFunctions& Curl()
{
    static const TCurlFunctions functions = LoadCurl();
    return functions;
}

void LoadInternetLibrary()
{
    Curl();
}
