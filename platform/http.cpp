// The parts of the HTTPS layer that are the same on every system.
#include "platform/http.h"

#include "platform/backend.h"
#include "platform/ip_address.h"

namespace platform {

namespace {

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsHostName(std::string_view host) {
    if (host.empty()) return false;
    for (char c : host) {
        if (!IsAsciiLetterOrDigit(c) && c != '-' && c != '.' && c != '_') return false;
    }
    return true;
}

bool IsPort(std::string_view digits) {
    if (digits.empty() || digits.size() > 5) return false;
    unsigned value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value >= 1 && value <= 65535;
}

// The authority: a host name or a bracketed IPv6 address, then an optional ":port".
bool IsAuthority(std::string_view authority) {
    std::string_view host = authority;
    std::string_view port;
    bool has_port = false;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) return false;
        if (!IsIpv6Literal(std::string(authority.substr(1, close - 1)))) return false;
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') return false;
            has_port = true;
            port = after.substr(1);
        }
    } else {
        const std::size_t colon = authority.find(':');
        if (colon != std::string_view::npos) {
            host = authority.substr(0, colon);
            has_port = true;
            port = authority.substr(colon + 1);
        }
        if (!IsHostName(host)) return false;
    }
    return !has_port || IsPort(port);
}

}  // namespace

bool IsHttpsUrl(std::string_view url) {
    constexpr std::string_view kScheme = "https://";
    if (url.substr(0, kScheme.size()) != kScheme) return false;
    // Blanks and controls are no part of an address (CR LF would end the request line early), a backslash is read
    // as "/" by one system and kept by the other, and bytes beyond ASCII are encoded differently by each.
    for (char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || c == '\\') return false;
    }
    const std::string_view rest = url.substr(kScheme.size());
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    // A user name (and password) would be sent by one system's HTTP layer and dropped by the other's.
    if (authority.find('@') != std::string_view::npos || !IsAuthority(authority)) return false;
    return backend::SystemTakesHttpsUrl(url);
}

TransferWatch StartTransferWatch(std::uint64_t now_ms) {
    TransferWatch watch;
    watch.last_progress_ms = now_ms;
    return watch;
}

TransferLimit TransferLimitReached(const HttpRequest& request, TransferWatch& watch, std::uint64_t now_ms,
                                   std::uint64_t body_bytes) {
    if (body_bytes != watch.last_bytes) {
        watch.last_bytes = body_bytes;
        watch.last_progress_ms = now_ms;
    } else if (now_ms - watch.last_progress_ms > request.idle_timeout_ms) {
        return TransferLimit::Idle;
    }
    return BodyKeepsPace(request, watch.pace, now_ms, body_bytes) ? TransferLimit::None : TransferLimit::Pace;
}

bool BodyKeepsPace(const HttpRequest& request, BodyPace& pace, std::uint64_t now_ms, std::uint64_t body_bytes) {
    if (request.pace_window_ms == 0 || request.least_bytes_per_second == 0) return true;
    if (!pace.started) {
        if (body_bytes == 0) return true;
        pace = {true, now_ms, 0};
        return true;
    }
    const std::uint64_t elapsed = now_ms - pace.window_start_ms;
    if (elapsed < request.pace_window_ms) return true;
    // A window checked late asks for bytes in proportion to its whole length, so a caller that looks seldom never
    // lets a slow body pass.
    if (body_bytes - pace.window_start_bytes < request.least_bytes_per_second * elapsed / 1000) return false;
    pace.window_start_ms = now_ms;
    pace.window_start_bytes = body_bytes;
    return true;
}

}  // namespace platform
