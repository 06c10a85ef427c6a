// libcurl's functions as the HTTP client calls them, each loading the
// library at its first call. The declarations in curl/curl.h check every
// signature; those that take their value through "..." pass it on as the
// kind that the option's number says it is.
#define CURL_DISABLE_TYPECHECK
#include "update/LibCurlOnDemand.h"

#include <curl/curl.h>

#include <cstdarg>

#include "platform/OnDemandLibrary.h"

static_assert(LIBCURL_VERSION_NUM >= 0x075400, "libcurl 7.84 or later: CURLINFO_CAINFO");

namespace corvane::update {

void loadLibCurl() {
    os::loadLibrary(CORVANE_LIBCURL_SONAME);
}

}  // namespace corvane::update

namespace {

// Calls `own` with the value after `option` in `arguments`, taken as the
// kind of value that options of that number take.
template <typename Own, typename Handle, typename Option>
auto withOptionValue(Own own, Handle* handle, Option option, va_list arguments) {
    using Function = void (*)();
    if (option < CURLOPTTYPE_OBJECTPOINT) {
        return own(handle, option, va_arg(arguments, long));
    }
    if (option < CURLOPTTYPE_FUNCTIONPOINT) {
        return own(handle, option, va_arg(arguments, void*));
    }
    if (option < CURLOPTTYPE_OFF_T) {
        return own(handle, option, va_arg(arguments, Function));
    }
    if (option < CURLOPTTYPE_BLOB) {
        return own(handle, option, va_arg(arguments, curl_off_t));
    }
    return own(handle, option, va_arg(arguments, void*));
}

template <typename Declared>
Declared own(const char* name) {
    return reinterpret_cast<Declared>(corvane::os::libraryFunction(CORVANE_LIBCURL_SONAME, name));
}

}  // namespace

// libcurl's own functions take their value after an enumeration as these
// do, which va_start allows in practice though the standard leaves it open.
#ifdef __clang__
#pragma clang diagnostic ignored "-Wvarargs"
#endif

extern "C" CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    static const auto function = own<decltype(&curl_easy_setopt)>("curl_easy_setopt");
    va_list arguments;
    va_start(arguments, option);
    const CURLcode result = withOptionValue(function, handle, option, arguments);
    va_end(arguments);
    return result;
}

extern "C" CURLMcode curl_multi_setopt(CURLM* handle, CURLMoption option, ...) {
    static const auto function = own<decltype(&curl_multi_setopt)>("curl_multi_setopt");
    va_list arguments;
    va_start(arguments, option);
    const CURLMcode result = withOptionValue(function, handle, option, arguments);
    va_end(arguments);
    return result;
}

// Every piece of information is given back through a pointer.
extern "C" CURLcode curl_easy_getinfo(CURL* handle, CURLINFO info, ...) {
    static const auto function = own<decltype(&curl_easy_getinfo)>("curl_easy_getinfo");
    va_list arguments;
    va_start(arguments, info);
    const CURLcode result = function(handle, info, va_arg(arguments, void*));
    va_end(arguments);
    return result;
}

#define CORVANE_ON_DEMAND(result, name, parameters, arguments) \
    CORVANE_LIBRARY_FUNCTION(CORVANE_LIBCURL_SONAME, result, name, parameters, arguments)

CORVANE_ON_DEMAND(CURLcode, curl_global_init, (long flags), (flags))
CORVANE_ON_DEMAND(CURL*, curl_easy_init, (void), ())
CORVANE_ON_DEMAND(void, curl_easy_cleanup, (CURL * handle), (handle))
CORVANE_ON_DEMAND(void, curl_easy_reset, (CURL * handle), (handle))
CORVANE_ON_DEMAND(const char*, curl_easy_strerror, (CURLcode code), (code))
CORVANE_ON_DEMAND(CURLM*, curl_multi_init, (void), ())
CORVANE_ON_DEMAND(CURLMcode, curl_multi_cleanup, (CURLM * multi), (multi))
CORVANE_ON_DEMAND(CURLMcode, curl_multi_add_handle, (CURLM * multi, CURL* handle), (multi, handle))
CORVANE_ON_DEMAND(CURLMcode, curl_multi_remove_handle, (CURLM * multi, CURL* handle),
                  (multi, handle))
CORVANE_ON_DEMAND(CURLMcode, curl_multi_perform, (CURLM * multi, int* running), (multi, running))
CORVANE_ON_DEMAND(CURLMcode, curl_multi_wakeup, (CURLM * multi), (multi))
CORVANE_ON_DEMAND(CURLMcode, curl_multi_poll,
                  (CURLM * multi, struct curl_waitfd* extra, unsigned int extraCount, int timeout,
                   int* ready),
                  (multi, extra, extraCount, timeout, ready))
CORVANE_ON_DEMAND(CURLMsg*, curl_multi_info_read, (CURLM * multi, int* queued), (multi, queued))
CORVANE_ON_DEMAND(struct curl_slist*, curl_slist_append,
                  (struct curl_slist * list, const char* text), (list, text))
CORVANE_ON_DEMAND(void, curl_slist_free_all, (struct curl_slist * list), (list))
