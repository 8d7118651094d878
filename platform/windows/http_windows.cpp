#include "platform/http.h"

#include <windows.h>
// After windows.h:
#include <winhttp.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/process.h"
#include "platform/windows/win32_text.h"

namespace platform {
namespace {

constexpr DWORD kChunkBytes = 256 * 1024;
constexpr std::size_t kQueuedChunks = 4;  // what may wait for the receiver: a bounded amount of memory
constexpr DWORD kWaitTickMs = 100;

bool Fail(HttpResult& result, HttpFailure failure, std::string detail) {
    result.failure = failure;
    result.detail = std::move(detail);
    return false;
}

std::string WinHttpErrorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD flags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_HMODULE | FORMAT_MESSAGE_FROM_SYSTEM |
                        FORMAT_MESSAGE_IGNORE_INSERTS;
    const DWORD length = ::FormatMessageW(flags, ::GetModuleHandleW(L"winhttp.dll"), code, 0,
                                          reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = length > 0 && buffer ? win32::Narrow(std::wstring_view(buffer, length)) : std::string();
    if (buffer) ::LocalFree(buffer);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
    return "WinHTTP error " + std::to_string(code) + (text.empty() ? "" : ": " + text);
}

struct UrlParts {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring path;  // path and query
};

bool CrackHttpsUrl(std::string_view url, UrlParts& parts) {
    // A NUL would end the address early inside the system; blanks and controls are never part of one.
    for (char c : url) {
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
    }
    const std::wstring wide = win32::Widen(url);
    URL_COMPONENTS components{};
    components.dwStructSize = sizeof components;
    components.dwSchemeLength = static_cast<DWORD>(-1);
    components.dwHostNameLength = static_cast<DWORD>(-1);
    components.dwUrlPathLength = static_cast<DWORD>(-1);
    components.dwExtraInfoLength = static_cast<DWORD>(-1);
    if (wide.empty() || !::WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &components)) {
        return false;
    }
    if (components.nScheme != INTERNET_SCHEME_HTTPS || components.dwHostNameLength == 0) return false;
    parts.host.assign(components.lpszHostName, components.dwHostNameLength);
    parts.port = components.nPort;
    parts.path.assign(components.lpszUrlPath ? components.lpszUrlPath : L"", components.dwUrlPathLength);
    if (components.lpszExtraInfo) parts.path.append(components.lpszExtraInfo, components.dwExtraInfoLength);
    if (parts.path.empty()) parts.path = L"/";
    return true;
}

// One transfer: WinHTTP's synchronous calls run on a worker thread; the caller's thread receives the body in
// pieces and calls on_wait while it waits, so that a window stays responsive.
struct Transfer {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> chunks;
    bool finished = false;
    bool stop = false;            // the receiver refused the body
    HINTERNET request = nullptr;  // closed by whichever side ends the transfer first
    // Outcome, written by the worker before `finished`.
    HttpFailure failure = HttpFailure::None;
    int status = 0;
    std::string detail;
};

void RunTransfer(Transfer& t, const HttpRequest& request, const UrlParts& parts) {
    auto finish = [&](HttpFailure failure, std::string detail) {
        std::lock_guard lock(t.mutex);
        if (t.failure == HttpFailure::None) {
            t.failure = failure;
            t.detail = std::move(detail);
        }
    };
    const std::wstring agent = request.user_agent.empty() ? L"Tavri Classic" : win32::Widen(request.user_agent);
    HINTERNET session = ::WinHttpOpen(agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                      WINHTTP_NO_PROXY_BYPASS, 0);
    HINTERNET connection = nullptr;
    if (!session) {
        finish(HttpFailure::Unavailable, WinHttpErrorText(::GetLastError()));
    } else {
        const int connect_ms = static_cast<int>(std::min<std::uint64_t>(request.connect_timeout_ms, INT_MAX));
        const int idle_ms = static_cast<int>(std::min<std::uint64_t>(request.idle_timeout_ms, INT_MAX));
        ::WinHttpSetTimeouts(session, connect_ms, connect_ms, idle_ms, idle_ms);
        // Redirects stay on https: the policy never follows one to http.
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
        ::WinHttpSetOption(session, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
        connection = ::WinHttpConnect(session, parts.host.c_str(), parts.port, 0);
        if (!connection) finish(HttpFailure::Connect, WinHttpErrorText(::GetLastError()));
    }
    HINTERNET handle = nullptr;
    if (connection) {
        // WINHTTP_FLAG_SECURE with no SECURITY_FLAG_IGNORE_* option: the certificate, its chain, its dates and
        // the host name are all checked against the system's trusted authorities.
        handle = ::WinHttpOpenRequest(connection, L"GET", parts.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE | WINHTTP_FLAG_REFRESH);
        if (!handle) finish(HttpFailure::Unavailable, WinHttpErrorText(::GetLastError()));
    }
    {
        std::lock_guard lock(t.mutex);
        t.request = handle;
    }
    bool sent = false;
    bool answered = false;
    if (handle) {
        for (const std::string& header : request.headers) {
            const std::wstring line = win32::Widen(header);
            ::WinHttpAddRequestHeaders(handle, line.c_str(), static_cast<DWORD>(line.size()), WINHTTP_ADDREQ_FLAG_ADD);
        }
        sent = ::WinHttpSendRequest(handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0);
        if (!sent) {
            const DWORD code = ::GetLastError();
            // No answer came at all: the host could not be found or reached, or TLS failed.
            const bool connect = code == ERROR_WINHTTP_NAME_NOT_RESOLVED || code == ERROR_WINHTTP_CANNOT_CONNECT ||
                                 code == ERROR_WINHTTP_TIMEOUT;
            finish(connect ? HttpFailure::Connect : HttpFailure::NoResponse, WinHttpErrorText(code));
        } else if (!::WinHttpReceiveResponse(handle, nullptr)) {
            const DWORD code = ::GetLastError();
            finish(code == ERROR_WINHTTP_TIMEOUT ? HttpFailure::Stalled : HttpFailure::NoResponse,
                   WinHttpErrorText(code));
        } else {
            answered = true;
        }
    }
    if (answered) {
        DWORD status = 0;
        DWORD size = sizeof status;
        ::WinHttpQueryHeaders(handle, WINHTTP_QUERY_STATUS_CODE | WINHTTP_QUERY_FLAG_NUMBER,
                              WINHTTP_HEADER_NAME_BY_INDEX, &status, &size, WINHTTP_NO_HEADER_INDEX);
        {
            std::lock_guard lock(t.mutex);
            t.status = static_cast<int>(status);
        }
        if (status != 200) {
            finish(HttpFailure::Status, "HTTP " + std::to_string(status));
        } else {
            for (;;) {
                // Asking what has arrived first hands over each piece as soon as it is there, so that the caller
                // sees the body's real pace; a read of a whole chunk could wait for the chunk to fill.
                DWORD available = 0;
                DWORD read = 0;
                std::string chunk;
                bool ok = ::WinHttpQueryDataAvailable(handle, &available) != FALSE;
                if (ok) {
                    const DWORD wanted = available == 0 ? kChunkBytes : std::min(available, kChunkBytes);
                    chunk.assign(wanted, '\0');
                    ok = ::WinHttpReadData(handle, chunk.data(), wanted, &read) != FALSE;
                }
                if (!ok) {
                    const DWORD code = ::GetLastError();
                    std::lock_guard lock(t.mutex);
                    if (!t.stop) {
                        finish(code == ERROR_WINHTTP_TIMEOUT ? HttpFailure::Stalled : HttpFailure::NoResponse,
                               WinHttpErrorText(code));
                    }
                    break;
                }
                if (read == 0) break;
                chunk.resize(read);
                std::unique_lock lock(t.mutex);
                t.changed.wait(lock, [&] { return t.stop || t.chunks.size() < kQueuedChunks; });
                if (t.stop) break;
                t.chunks.push_back(std::move(chunk));
                t.changed.notify_all();
            }
        }
    }
    {
        std::lock_guard lock(t.mutex);
        if (t.request) ::WinHttpCloseHandle(t.request);
        t.request = nullptr;
        t.finished = true;
    }
    if (connection) ::WinHttpCloseHandle(connection);
    if (session) ::WinHttpCloseHandle(session);
    t.changed.notify_all();
}

}  // namespace

bool IsHttpsUrl(std::string_view url) {
    UrlParts parts;
    return CrackHttpsUrl(url, parts);
}

bool HttpGet(const HttpRequest& request, HttpResult& result) {
    result = {};
    UrlParts parts;
    if (!CrackHttpsUrl(request.url, parts)) return Fail(result, HttpFailure::BadUrl, "not an https address");
    for (const std::string& header : request.headers) {
        // A line break would start another header of the caller's choosing.
        if (header.find_first_of("\r\n") != std::string::npos) {
            return Fail(result, HttpFailure::BadUrl, "a request header holds a line break");
        }
    }

    Transfer transfer;
    std::thread worker(RunTransfer, std::ref(transfer), std::cref(request), std::cref(parts));
    bool refused = false;
    bool too_slow = false;
    std::uint64_t body_bytes = 0;
    BodyPace pace;
    std::unique_lock lock(transfer.mutex);
    // Ends the transfer from this side; closing the request also ends a read that still waits for the server.
    auto stop = [&] {
        transfer.stop = true;
        transfer.chunks.clear();
        if (transfer.request) ::WinHttpCloseHandle(transfer.request);
        transfer.request = nullptr;
        transfer.changed.notify_all();
    };
    for (;;) {
        if (!transfer.chunks.empty()) {
            std::string chunk = std::move(transfer.chunks.front());
            transfer.chunks.pop_front();
            transfer.changed.notify_all();
            lock.unlock();
            body_bytes += chunk.size();
            const bool accepted = !request.on_body || request.on_body(chunk.data(), chunk.size());
            lock.lock();
            if (!accepted) {
                refused = true;
                stop();
            }
        } else {
            if (transfer.finished) break;
            transfer.changed.wait_for(lock, std::chrono::milliseconds(kWaitTickMs));
            if (transfer.chunks.empty() && !transfer.finished && request.on_wait) {
                lock.unlock();
                request.on_wait();
                lock.lock();
            }
        }
        if (!refused && !too_slow && !BodyKeepsPace(request, pace, MonotonicMs(), body_bytes)) {
            too_slow = true;
            stop();
        }
    }
    lock.unlock();
    worker.join();

    result.status = transfer.status;
    if (refused) return Fail(result, HttpFailure::Aborted, "stopped by the receiver");
    if (too_slow) return Fail(result, HttpFailure::Stalled, "the body came too slowly");
    if (transfer.failure != HttpFailure::None) return Fail(result, transfer.failure, transfer.detail);
    return true;
}

}  // namespace platform
