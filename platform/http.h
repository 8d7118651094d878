// HTTPS GET of the patcher: certificate and host checks always on, https only (redirects too), a time-out for
// each phase of a request instead of one limit for the whole transfer, and the body streamed to the caller.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class HttpFailure {
    None,
    BadUrl,       // not an absolute https address
    Unavailable,  // the HTTP layer cannot start
    Connect,      // the host cannot be resolved or reached
    NoResponse,   // TLS, sending, receiving or a time-out
    Status,       // an answer other than 200 (the status is in HttpResult)
    Aborted,      // the body receiver stopped the transfer
};

struct HttpRequest {
    std::string url;
    std::string user_agent;
    std::vector<std::string> headers;          // "Name: value"
    std::uint64_t connect_timeout_ms = 20000;  // name resolution and connection together
    std::uint64_t idle_timeout_ms = 30000;     // longest wait for the answer or for the next bytes of it
    // Receives the body of a 200 answer in pieces as they arrive; false stops the transfer.
    std::function<bool(const char* data, std::size_t size)> on_body;
    // Called while the transfer waits (several times a second), so that a window can stay responsive.
    std::function<void()> on_wait;
};

struct HttpResult {
    HttpFailure failure = HttpFailure::None;
    int status = 0;      // status of the last answer; 0 when none arrived
    std::string detail;  // the HTTP layer's own description of a failure, for logs
};

// True when the text is an absolute address with the https scheme and a host.
bool IsHttpsUrl(std::string_view url);

// Sends one GET and streams a 200 answer's body to on_body. True when the whole body arrived.
// The trusted authorities are the system's, or the file named by SSL_CERT_FILE when that is set.
bool HttpGet(const HttpRequest& request, HttpResult& result);

}  // namespace platform
