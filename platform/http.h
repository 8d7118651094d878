// HTTPS GET of the patcher: certificate and host checks always on, https only (redirects too), a time-out for
// each phase of a request and a least pace for its body instead of one limit for the whole transfer, and the body
// streamed to the caller.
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
    NoResponse,   // TLS, sending, receiving, or the answer broke off
    Stalled,      // nothing came for the idle time, or the body came slower than its least pace
    Status,       // an answer other than 200 (the status is in HttpResult)
    Aborted,      // the body receiver stopped the transfer, or the program was asked to quit
};

struct HttpRequest {
    std::string url;
    std::string user_agent;
    std::vector<std::string> headers;          // "Name: value"
    std::uint64_t connect_timeout_ms = 20000;  // name resolution and connection together
    std::uint64_t idle_timeout_ms = 30000;     // longest wait for the answer or for the next bytes of it
    // Least pace of the body once it has begun: each window of this length must bring at least this many bytes
    // a second on average, so that a server that sends a byte now and then cannot keep a transfer going for ever.
    // 0 in either turns the check off.
    std::uint64_t pace_window_ms = 60000;
    std::uint64_t least_bytes_per_second = 1024;
    // Receives the body of a 200 answer in pieces as they arrive; false stops the transfer.
    std::function<bool(const char* data, std::size_t size)> on_body;
    // Called while the transfer waits (several times a second), so that a window can stay responsive.
    std::function<void()> on_wait;
};

struct HttpResult {
    HttpFailure failure = HttpFailure::None;
    int status = 0;      // status of the last answer; 0 when none arrived
    std::string detail;  // the HTTP layer's own description of a failure, for logs
    // The answer named its body's length (Content-Length), and a body that broke off before it failed. Without one
    // a body that breaks off can pass for a whole one: Wine's WinHTTP ends a chunked body cut short as if it were
    // whole, and no system can tell an answer that ends with its connection from one cut short.
    bool length_known = false;
};

// Where a body's pace is measured from; both backends keep one per transfer.
struct BodyPace {
    bool started = false;
    std::uint64_t window_start_ms = 0;
    std::uint64_t window_start_bytes = 0;
};

// Called with the monotonic time and the body bytes so far whenever they may have changed: false once a whole
// pace window has passed with fewer bytes than the request's least pace asks for. The first window begins with
// the first byte of the body (waiting for the answer is the idle limit's part).
bool BodyKeepsPace(const HttpRequest& request, BodyPace& pace, std::uint64_t now_ms, std::uint64_t body_bytes);

// The limits of a transfer as both backends watch them from the caller's side, so that they hold whatever the
// system's HTTP layer does with its own time-outs: no body byte for the idle time (counted from the start until
// the first one arrives, so that connecting, the TLS handshake and header lines that trickle in are bounded too),
// or a body below its least pace.
enum class TransferLimit { None, Idle, Pace };
struct TransferWatch {
    std::uint64_t last_progress_ms = 0;  // the start, then the last time body bytes arrived
    std::uint64_t last_bytes = 0;
    BodyPace pace;
};
TransferWatch StartTransferWatch(std::uint64_t now_ms);
TransferLimit TransferLimitReached(const HttpRequest& request, TransferWatch& watch, std::uint64_t now_ms,
                                   std::uint64_t body_bytes);

// The one address rule of the patcher's downloads and of every check of a manifest: "https://" in lower case, a
// host (a name of letters, digits, "-", "." and "_", or an IPv6 address in brackets) with an optional port from 1
// to 65535, no user name or password, and after it only printable ASCII characters other than the blank and "\"
// (others as %XX). The system's own parser must take it as well; an address that passes here is one that the
// download sends as it stands on either system.
bool IsHttpsUrl(std::string_view url);

// Sends one GET and streams a 200 answer's body to on_body. True when the whole body arrived.
// The trusted authorities are the system's, or the file named by SSL_CERT_FILE when that is set.
bool HttpGet(const HttpRequest& request, HttpResult& result);

}  // namespace platform
