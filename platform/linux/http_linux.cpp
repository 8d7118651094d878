#include <curl/curl.h>

#include <mutex>

#include "platform/backend.h"
#include "platform/http.h"
#include "platform/process.h"
#include "platform/quit_request.h"

namespace platform {

namespace {

void StartCurl() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Longest wait for the network between two turns of the caller's on_wait and of the limits.
constexpr int kWaitTickMs = 100;

struct Transfer {
    const HttpRequest* request = nullptr;
    CURL* curl = nullptr;
    bool status_refused = false;
    bool body_refused = false;
    TransferLimit limit = TransferLimit::None;
    TransferWatch watch;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    long status = 0;
    curl_easy_getinfo(transfer->curl, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) {
        transfer->status_refused = true;
        return 0;
    }
    size_t bytes = size * count;
    if (transfer->request->on_body && !transfer->request->on_body(data, bytes)) {
        transfer->body_refused = true;
        return 0;
    }
    return bytes;
}

// A request to quit, the idle time-out and the body's pace, looked at between the turns of the transfer. False ends it.
bool KeepsGoing(Transfer& transfer) {
    // A program asked to quit (a signal it caught) stops even a transfer that waits for data.
    if (QuitRequested()) {
        transfer.body_refused = true;
        return false;
    }
    curl_off_t received = 0;
    curl_easy_getinfo(transfer.curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
    transfer.limit =
        TransferLimitReached(*transfer.request, transfer.watch, MonotonicMs(), static_cast<std::uint64_t>(received));
    return transfer.limit == TransferLimit::None;
}

// Runs the transfer on this thread through libcurl's multi interface: its wait returns at least every tick, so the
// window (on_wait) and the limits get their turns several times a second even while nothing arrives, where
// curl_easy_perform would call back only about once a second.
CURLcode Perform(Transfer& transfer) {
    CURLM* multi = curl_multi_init();
    if (!multi) return CURLE_OUT_OF_MEMORY;
    CURLcode code = CURLE_ABORTED_BY_CALLBACK;
    if (curl_multi_add_handle(multi, transfer.curl) != CURLM_OK) {
        curl_multi_cleanup(multi);
        return CURLE_OUT_OF_MEMORY;
    }
    for (;;) {
        int running = 0;
        if (curl_multi_perform(multi, &running) != CURLM_OK) {
            code = CURLE_OUT_OF_MEMORY;
            break;
        }
        if (running == 0) {
            int left = 0;
            for (CURLMsg* message = curl_multi_info_read(multi, &left); message;
                 message = curl_multi_info_read(multi, &left)) {
                if (message->msg == CURLMSG_DONE) code = message->data.result;
            }
            break;
        }
        // The window gets its turn before the limits: a slow first turn (a handshake on a loaded machine) that
        // already runs past the idle time still lets the window answer once.
        if (transfer.request->on_wait) transfer.request->on_wait();
        if (!KeepsGoing(transfer)) break;
        if (curl_multi_poll(multi, nullptr, 0, kWaitTickMs, nullptr) != CURLM_OK) {
            code = CURLE_OUT_OF_MEMORY;
            break;
        }
    }
    curl_multi_remove_handle(multi, transfer.curl);
    curl_multi_cleanup(multi);
    return code;
}

bool Fail(HttpResult& result, HttpFailure failure, std::string detail) {
    result.failure = failure;
    result.detail = std::move(detail);
    return false;
}

}  // namespace

bool backend::SystemTakesHttpsUrl(std::string_view url) {
    StartCurl();
    CURLU* handle = curl_url();
    if (!handle) return false;
    std::string text(url);
    bool ok = text.find('\0') == std::string::npos && curl_url_set(handle, CURLUPART_URL, text.c_str(), 0) == CURLUE_OK;
    char* scheme = nullptr;
    char* host = nullptr;
    ok = ok && curl_url_get(handle, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
         curl_url_get(handle, CURLUPART_HOST, &host, 0) == CURLUE_OK && std::string_view(scheme) == "https" &&
         host[0] != '\0';
    curl_free(scheme);
    curl_free(host);
    curl_url_cleanup(handle);
    return ok;
}

bool HttpGet(const HttpRequest& request, HttpResult& result) {
    result = {};
    if (!IsHttpsUrl(request.url)) return Fail(result, HttpFailure::BadUrl, "not an https address");
    StartCurl();
    CURL* curl = curl_easy_init();
    if (!curl) return Fail(result, HttpFailure::Unavailable, "libcurl cannot start");

    Transfer transfer;
    transfer.request = &request;
    transfer.curl = curl;
    transfer.watch = StartTransferWatch(MonotonicMs());

    curl_slist* headers = nullptr;
    for (const std::string& header : request.headers) headers = curl_slist_append(headers, header.c_str());
    char error_text[CURL_ERROR_SIZE] = {};

    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    // libcurl names its own default bundle, which would hide OpenSSL's SSL_CERT_FILE; pass it on explicitly.
    if (auto bundle = GetEnvironment("SSL_CERT_FILE"); bundle && !bundle->empty()) {
        curl_easy_setopt(curl, CURLOPT_CAINFO, bundle->c_str());
    }
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.connect_timeout_ms));
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, 1024L * 1024L);
    if (!request.user_agent.empty()) curl_easy_setopt(curl, CURLOPT_USERAGENT, request.user_agent.c_str());
    if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error_text);

    CURLcode code = Perform(transfer);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_off_t connect_time = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connect_time);
    curl_off_t length = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    result.status = static_cast<int>(status);
    result.length_known = length >= 0;
    std::string detail = error_text[0] != '\0' ? error_text : curl_easy_strerror(code);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);

    if (code == CURLE_OK) {
        if (status != 200) return Fail(result, HttpFailure::Status, "HTTP " + std::to_string(status));
        return true;
    }
    if (transfer.status_refused) return Fail(result, HttpFailure::Status, "HTTP " + std::to_string(status));
    if (transfer.body_refused) return Fail(result, HttpFailure::Aborted, "stopped by the receiver");
    if (transfer.limit == TransferLimit::Idle) return Fail(result, HttpFailure::Stalled, "no data for too long");
    if (transfer.limit == TransferLimit::Pace) return Fail(result, HttpFailure::Stalled, "the body came too slowly");
    // A redirect to another scheme is not followed: the redirecting answer is what the server said.
    if (code == CURLE_UNSUPPORTED_PROTOCOL && status >= 300 && status < 400) {
        return Fail(result, HttpFailure::Status, "redirect to a scheme other than https refused");
    }
    if (code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_RESOLVE_PROXY || code == CURLE_COULDNT_CONNECT ||
        (code == CURLE_OPERATION_TIMEDOUT && connect_time == 0)) {
        return Fail(result, HttpFailure::Connect, detail);
    }
    return Fail(result, HttpFailure::NoResponse, detail);
}

}  // namespace platform
