#include "platform/http.h"

#include <windows.h>
// After windows.h:
#include <winhttp.h>

#include <algorithm>
#include <climits>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/backend.h"
#include "platform/process.h"
#include "platform/windows/win32_text.h"

namespace platform {
namespace {

constexpr DWORD kChunkBytes = 256 * 1024;
constexpr std::size_t kQueuedChunks = 4;  // what may wait for the receiver: a bounded amount of memory
constexpr DWORD kWaitTickMs = 100;
constexpr std::uint64_t kSystemWaitMarginMs = 5000;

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
    const std::wstring wide = win32::Widen(url);
    URL_COMPONENTS components{};
    components.dwStructSize = sizeof components;
    components.dwSchemeLength = static_cast<DWORD>(-1);
    components.dwHostNameLength = static_cast<DWORD>(-1);
    components.dwUrlPathLength = static_cast<DWORD>(-1);
    components.dwExtraInfoLength = static_cast<DWORD>(-1);
    // A NUL would end the address early inside the system.
    if (wide.empty() || wide.find(L'\0') != std::wstring::npos ||
        !::WinHttpCrackUrl(wide.c_str(), static_cast<DWORD>(wide.size()), 0, &components)) {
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

constexpr std::uint64_t kNoLength = UINT64_MAX;

// The body's length as the answer's Content-Length gives it; kNoLength when it gives none.
std::uint64_t AnnouncedLength(HINTERNET request) {
    wchar_t text[32] = {};
    DWORD size = sizeof text;
    if (!::WinHttpQueryHeaders(request, WINHTTP_QUERY_CONTENT_LENGTH, WINHTTP_HEADER_NAME_BY_INDEX, text, &size,
                               WINHTTP_NO_HEADER_INDEX)) {
        return kNoLength;
    }
    std::uint64_t length = 0;
    const std::wstring_view digits(text, size / sizeof(wchar_t));
    if (digits.empty() || digits.size() > 19) return kNoLength;
    for (wchar_t c : digits) {
        if (c < L'0' || c > L'9') return kNoLength;
        length = length * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    return length;
}

// One transfer: WinHTTP's synchronous calls run on a worker thread; the caller's thread receives the body in
// pieces, calls on_wait while it waits and watches the limits, so that a window stays responsive and a stalled
// server is given up on in time. The worker owns a share of this record and a copy of what it needs of the
// request: a caller that gives up returns at once, while the worker stays inside its WinHTTP call until the
// system's own time-out or the server ends it (where neither does, until the process ends), then sees `stop` and
// closes its handles. Only the worker closes them: a handle closed by the caller could be given to the next transfer's
// request while the worker still uses its number.
struct Transfer {
    std::wstring agent;
    std::vector<std::wstring> headers;
    UrlParts parts;
    int connect_ms = 0;
    int idle_ms = 0;

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::string> chunks;
    bool finished = false;
    bool stop = false;  // the caller gave up on the transfer
    // Outcome, written by the worker before `finished`.
    HttpFailure failure = HttpFailure::None;
    int status = 0;
    std::string detail;
    bool length_known = false;
};

void RunTransfer(const std::shared_ptr<Transfer>& shared) {
    Transfer& t = *shared;
    auto finish = [&](HttpFailure failure, std::string detail) {
        std::lock_guard lock(t.mutex);
        if (t.failure == HttpFailure::None) {
            t.failure = failure;
            t.detail = std::move(detail);
        }
    };
    HINTERNET session = ::WinHttpOpen(t.agent.c_str(), WINHTTP_ACCESS_TYPE_DEFAULT_PROXY, WINHTTP_NO_PROXY_NAME,
                                      WINHTTP_NO_PROXY_BYPASS, 0);
    HINTERNET connection = nullptr;
    if (!session) {
        finish(HttpFailure::Unavailable, WinHttpErrorText(::GetLastError()));
    } else {
        // WinHTTP's own waits stay a little longer than the caller's idle limit, which thereby ends a stalled
        // transfer first, in its own words, wherever WinHTTP keeps them at all.
        ::WinHttpSetTimeouts(session, t.connect_ms, t.connect_ms, t.idle_ms, t.idle_ms);
        // Redirects stay on https: the policy never follows one to http.
        DWORD policy = WINHTTP_OPTION_REDIRECT_POLICY_DISALLOW_HTTPS_TO_HTTP;
        ::WinHttpSetOption(session, WINHTTP_OPTION_REDIRECT_POLICY, &policy, sizeof policy);
        connection = ::WinHttpConnect(session, t.parts.host.c_str(), t.parts.port, 0);
        if (!connection) finish(HttpFailure::Connect, WinHttpErrorText(::GetLastError()));
    }
    HINTERNET handle = nullptr;
    if (connection) {
        // WINHTTP_FLAG_SECURE with no SECURITY_FLAG_IGNORE_* option: the certificate, its chain, its dates and
        // the host name are all checked against the system's trusted authorities.
        handle = ::WinHttpOpenRequest(connection, L"GET", t.parts.path.c_str(), nullptr, WINHTTP_NO_REFERER,
                                      WINHTTP_DEFAULT_ACCEPT_TYPES, WINHTTP_FLAG_SECURE | WINHTTP_FLAG_REFRESH);
        if (!handle) finish(HttpFailure::Unavailable, WinHttpErrorText(::GetLastError()));
    }
    auto stopped = [&] {
        std::lock_guard lock(t.mutex);
        return t.stop;
    };
    bool answered = false;
    if (handle && !stopped()) {
        for (const std::wstring& line : t.headers) {
            ::WinHttpAddRequestHeaders(handle, line.c_str(), static_cast<DWORD>(line.size()), WINHTTP_ADDREQ_FLAG_ADD);
        }
        if (!::WinHttpSendRequest(handle, WINHTTP_NO_ADDITIONAL_HEADERS, 0, WINHTTP_NO_REQUEST_DATA, 0, 0, 0)) {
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
    if (answered && !stopped()) {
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
            const std::uint64_t announced = AnnouncedLength(handle);
            {
                std::lock_guard lock(t.mutex);
                t.length_known = announced != kNoLength;
            }
            std::uint64_t received = 0;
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
                    if (!stopped()) {
                        finish(code == ERROR_WINHTTP_TIMEOUT ? HttpFailure::Stalled : HttpFailure::NoResponse,
                               WinHttpErrorText(code));
                    }
                    break;
                }
                if (read == 0) {
                    // WinHTTP ends a body that the server cut short like a whole one; its length tells them apart.
                    if (announced != kNoLength && received < announced) {
                        finish(HttpFailure::NoResponse, "the answer broke off after " + std::to_string(received) +
                                                            " of " + std::to_string(announced) + " bytes");
                    }
                    break;
                }
                received += read;
                chunk.resize(read);
                std::unique_lock lock(t.mutex);
                t.changed.wait(lock, [&] { return t.stop || t.chunks.size() < kQueuedChunks; });
                if (t.stop) break;
                t.chunks.push_back(std::move(chunk));
                t.changed.notify_all();
            }
        }
    }
    if (handle) ::WinHttpCloseHandle(handle);
    {
        std::lock_guard lock(t.mutex);
        t.finished = true;
    }
    if (connection) ::WinHttpCloseHandle(connection);
    if (session) ::WinHttpCloseHandle(session);
    t.changed.notify_all();
}

}  // namespace

bool backend::SystemTakesHttpsUrl(std::string_view url) {
    UrlParts parts;
    return CrackHttpsUrl(url, parts);
}

bool HttpGet(const HttpRequest& request, HttpResult& result) {
    result = {};
    auto transfer = std::make_shared<Transfer>();
    if (!IsHttpsUrl(request.url) || !CrackHttpsUrl(request.url, transfer->parts)) {
        return Fail(result, HttpFailure::BadUrl, "not an https address");
    }
    for (const std::string& header : request.headers) {
        // A line break would start another header of the caller's choosing.
        if (header.find_first_of("\r\n") != std::string::npos) {
            return Fail(result, HttpFailure::BadUrl, "a request header holds a line break");
        }
        transfer->headers.push_back(win32::Widen(header));
    }
    transfer->agent = request.user_agent.empty() ? L"Tavri Classic" : win32::Widen(request.user_agent);
    transfer->connect_ms = static_cast<int>(std::min<std::uint64_t>(request.connect_timeout_ms, INT_MAX));
    transfer->idle_ms =
        static_cast<int>(std::min<std::uint64_t>(request.idle_timeout_ms + kSystemWaitMarginMs, INT_MAX));
    try {
        std::thread(RunTransfer, transfer).detach();
    } catch (const std::system_error& error) {
        return Fail(result, HttpFailure::Unavailable, std::string("no thread for the transfer: ") + error.what());
    }

    bool refused = false;
    TransferLimit limit = TransferLimit::None;
    std::uint64_t body_bytes = 0;
    TransferWatch watch = StartTransferWatch(MonotonicMs());
    Transfer& t = *transfer;
    std::unique_lock lock(t.mutex);
    // Gives up on the transfer without waiting for the worker.
    auto stop = [&] {
        t.stop = true;
        t.chunks.clear();
        t.changed.notify_all();
    };
    for (;;) {
        if (!t.chunks.empty()) {
            std::string chunk = std::move(t.chunks.front());
            t.chunks.pop_front();
            t.changed.notify_all();
            lock.unlock();
            body_bytes += chunk.size();
            const bool accepted = !request.on_body || request.on_body(chunk.data(), chunk.size());
            lock.lock();
            if (!accepted) {
                refused = true;
                stop();
                break;
            }
        } else {
            if (t.finished) break;
            t.changed.wait_for(lock, std::chrono::milliseconds(kWaitTickMs));
            if (t.chunks.empty() && !t.finished && request.on_wait) {
                lock.unlock();
                request.on_wait();
                lock.lock();
            }
        }
        if (t.chunks.empty() && !t.finished) {
            limit = TransferLimitReached(request, watch, MonotonicMs(), body_bytes);
            if (limit != TransferLimit::None) {
                stop();
                break;
            }
        }
    }
    result.status = t.status;
    result.length_known = t.length_known;
    const HttpFailure failure = t.failure;
    const std::string detail = t.detail;
    lock.unlock();

    if (refused) return Fail(result, HttpFailure::Aborted, "stopped by the receiver");
    if (limit == TransferLimit::Idle) return Fail(result, HttpFailure::Stalled, "no data for too long");
    if (limit == TransferLimit::Pace) return Fail(result, HttpFailure::Stalled, "the body came too slowly");
    if (failure != HttpFailure::None) return Fail(result, failure, detail);
    return true;
}

}  // namespace platform
