// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/LateLibrary.h"

#include <curl/curl.h>

// libcurl, loaded when the first request is made.
#define VANTREL_CURL_FUNCTIONS(F)                                                                                      \
    F(curl_global_init)                                                                                                \
    F(curl_easy_cleanup)                                                                                               \
    F(curl_easy_getinfo)                                                                                               \
    F(curl_easy_init)                                                                                                  \
    F(curl_easy_pause)                                                                                                 \
    F(curl_easy_setopt)                                                                                                \
    F(curl_easy_strerror)                                                                                              \
    F(curl_multi_add_handle)                                                                                           \
    F(curl_multi_cleanup)                                                                                              \
    F(curl_multi_info_read)                                                                                            \
    F(curl_multi_init)                                                                                                 \
    F(curl_multi_perform)                                                                                              \
    F(curl_multi_poll)                                                                                                 \
    F(curl_multi_remove_handle)                                                                                        \
    F(curl_multi_strerror)                                                                                             \
    F(curl_slist_append)                                                                                               \
    F(curl_slist_free_all)
// Holds the libcurl functions the program calls through pointers, so that it can start without the
// library. The list above is expanded twice: here it declares the members, and in LoadCurl it
// names what to take from libcurl.so.4. Loaded is true only when the loading succeeded and
// curl_global_init returned CURLE_OK, so it must be checked before any other member is used.
// Curl() keeps the result in a static, so a failed load is not tried again while the program runs.
struct TCurlFunctions {
    // The list puts nothing between its entries, so the macro passed in must end each declaration
    // itself. A function added to the list gets its member here and its loading in LoadCurl
    // together, which keeps the two from drifting apart.
    VANTREL_CURL_FUNCTIONS(VANTREL_LATE_FUNCTION)
    bool Loaded = false;
};

// libcurl's functions, loaded with its global state made at the first call.
const TCurlFunctions& Curl();
