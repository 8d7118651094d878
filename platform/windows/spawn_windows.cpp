#include "platform/spawn.h"

#include <windows.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <string_view>

#include "platform/backend.h"
#include "platform/crypto.h"
#include "platform/fs.h"
#include "platform/quit_request.h"
#include "platform/windows/win32_text.h"

namespace platform {
namespace {

// Process handles of started programs, kept until they are waited for: an id alone may already name another
// process once the first one has ended.
std::mutex g_process_mutex;
std::map<int, HANDLE> g_processes;

// Inheritable copies of this process's standard handles (or of `error_stream` in place of its error handle), the
// only handles a started program gets.
struct StandardHandles {
    HANDLE handles[3] = {nullptr, nullptr, nullptr};
    std::vector<HANDLE> list;
    explicit StandardHandles(HANDLE error_stream) {
        const DWORD ids[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        for (int i = 0; i < 3; ++i) {
            HANDLE own = i == 2 && error_stream ? error_stream : ::GetStdHandle(ids[i]);
            if (own == nullptr || own == INVALID_HANDLE_VALUE) continue;
            if (::DuplicateHandle(::GetCurrentProcess(), own, ::GetCurrentProcess(), &handles[i], 0, TRUE,
                                  DUPLICATE_SAME_ACCESS)) {
                list.push_back(handles[i]);
            } else {
                handles[i] = nullptr;
            }
        }
    }
    ~StandardHandles() {
        for (HANDLE h : handles) {
            if (h) ::CloseHandle(h);
        }
    }
};

// Starts the program with the standard handles (`error_stream`, when given, as its error handle) and `passed`
// (inheritable handles) as the only handles it inherits. `handle` (when given) receives the process's handle, which
// the caller closes.
bool StartWithHandles(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& working_folder, const std::vector<HANDLE>& passed,
                      StartedProcess* started, std::string* error, HANDLE error_stream = nullptr,
                      HANDLE* handle = nullptr) {
    std::wstring command = win32::QuoteArgument(program.native());
    for (const std::string& argument : arguments) command += L" " + win32::QuoteArgument(win32::Widen(argument));

    StandardHandles standard(error_stream);
    standard.list.insert(standard.list.end(), passed.begin(), passed.end());
    STARTUPINFOEXW info{};
    info.StartupInfo.cb = sizeof info;
    std::vector<unsigned char> attribute_buffer;
    bool inherit = !standard.list.empty();
    if (inherit) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attribute_buffer.resize(size);
        info.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attribute_buffer.data());
        inherit =
            ::InitializeProcThreadAttributeList(info.lpAttributeList, 1, 0, &size) &&
            ::UpdateProcThreadAttribute(info.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                        standard.list.data(), standard.list.size() * sizeof(HANDLE), nullptr, nullptr);
        if (inherit) {
            info.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
            info.StartupInfo.hStdInput = standard.handles[0];
            info.StartupInfo.hStdOutput = standard.handles[1];
            info.StartupInfo.hStdError = standard.handles[2];
        } else {
            info.lpAttributeList = nullptr;
        }
    }

    PROCESS_INFORMATION process{};
    const BOOL ok =
        ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, inherit ? TRUE : FALSE,
                         CREATE_UNICODE_ENVIRONMENT | (inherit ? EXTENDED_STARTUPINFO_PRESENT : 0), nullptr,
                         working_folder.empty() ? nullptr : working_folder.c_str(), &info.StartupInfo, &process);
    const DWORD code = ::GetLastError();
    if (info.lpAttributeList) ::DeleteProcThreadAttributeList(info.lpAttributeList);
    if (!ok) {
        win32::SetErrnoFromWin32(code);
        if (error) *error = "cannot start " + PathText(program) + ": " + win32::ErrorText(code);
        return false;
    }
    ::CloseHandle(process.hThread);
    if (handle) {
        *handle = process.hProcess;
    } else if (started) {
        started->pid = static_cast<int>(process.dwProcessId);
        std::lock_guard lock(g_process_mutex);
        g_processes[started->pid] = process.hProcess;
    } else {
        ::CloseHandle(process.hProcess);
    }
    return true;
}

// A new file for the copy, named `prefix` + random hex + ".exe" (the system takes a name without an extension to
// mean one with ".exe" added), open for writing; INVALID_HANDLE_VALUE with the system's error.
HANDLE CreateCopyFile(const std::filesystem::path& folder, std::string_view prefix, std::filesystem::path& path) {
    for (int attempt = 0; attempt < 16; ++attempt) {
        unsigned char random[8];
        if (!RandomBytes(random, sizeof random)) break;
        std::string name(prefix);
        static const char kHex[] = "0123456789abcdef";
        for (unsigned char b : random) {
            name.push_back(kHex[b >> 4]);
            name.push_back(kHex[b & 15]);
        }
        path = folder / win32::Widen(name + ".exe");
        HANDLE file = ::CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS) return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool WriteWhole(HANDLE file, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 24));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written != chunk) return false;
        done += chunk;
    }
    return true;
}

}  // namespace

bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& working_folder, StartedProcess* started, std::string* error) {
    return StartWithHandles(program, arguments, working_folder, {}, started, error);
}

namespace {

// The system's status for a program that its loader could not start: a library missing, or one without a function it
// needs, of the wrong kind, or one whose start failed.
bool IsLoaderStatus(DWORD code) {
    return code == 0xC0000135u || code == 0xC0000139u || code == 0xC000007Bu || code == 0xC0000142u;
}

// Wine says which library is missing: "err:module:import_dll Library <name> (which is needed by ...) not found".
void ReadLoaderWords(EarlyEnd& early) {
    constexpr std::string_view kWords = "import_dll Library ";
    const std::size_t at = early.printed.find(kWords);
    if (at != std::string::npos) {
        early.loader_failed = true;
        const std::size_t start = at + kWords.size();
        const std::size_t end = early.printed.find(" (", start);
        if (end != std::string::npos && end > start) early.library = early.printed.substr(start, end - start);
    }
    if (early.ended && IsLoaderStatus(early.code)) early.loader_failed = true;
}

}  // namespace

bool StartWatchedProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& working_folder, std::uint32_t watch_ms, EarlyEnd& early,
                         std::string* error) {
    early = {};
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    HANDLE reading = nullptr;
    HANDLE writing = nullptr;
    if (!::CreatePipe(&reading, &writing, &inheritable, 0)) {
        const DWORD code = ::GetLastError();
        win32::SetErrnoFromWin32(code);
        if (error) *error = "cannot start " + PathText(program) + ": " + win32::ErrorText(code);
        return false;
    }
    ::SetHandleInformation(reading, HANDLE_FLAG_INHERIT, 0);
    HANDLE process = nullptr;
    const bool started = StartWithHandles(program, arguments, working_folder, {}, nullptr, error, writing, &process);
    ::CloseHandle(writing);
    if (!started) {
        ::CloseHandle(reading);
        return false;
    }
    // Real time, whatever clock a test puts in front of MonotonicMs.
    const std::uint64_t deadline = backend::SystemMonotonicMs() + watch_ms;
    char buffer[4096];
    for (;;) {
        // What lies in the pipe goes first, so that a program that printed and ended is told with its words; a
        // slice takes a bounded part of it.
        for (int reads = 0; reads < 16; ++reads) {
            DWORD available = 0;
            DWORD got = 0;
            if (!::PeekNamedPipe(reading, nullptr, 0, nullptr, &available, nullptr) || available == 0 ||
                !::ReadFile(reading, buffer, std::min<DWORD>(available, sizeof buffer), &got, nullptr) || got == 0) {
                break;
            }
            backend::KeepEarlyPrinted(early, buffer, got);
        }
        if (early.ended) break;
        const std::uint64_t now = backend::SystemMonotonicMs();
        const DWORD slice = static_cast<DWORD>(std::min<std::uint64_t>(now >= deadline ? 0 : deadline - now, 10));
        if (::WaitForSingleObject(process, slice) == WAIT_OBJECT_0) {
            DWORD code = 0;
            early.ended = ::GetExitCodeProcess(process, &code) != 0;
            early.code = code;
            if (early.ended) continue;  // once more for what it wrote just before its end
        }
        if (backend::SystemMonotonicMs() >= deadline || QuitRequested()) break;
    }
    ::CloseHandle(process);
    ::CloseHandle(reading);
    ReadLoaderWords(early);
    return true;
}

bool StartOwnProgramAgain(const std::vector<std::string>& arguments, std::string_view copy_prefix,
                          const std::filesystem::path& working_folder, StartAgainStep* failed_step,
                          std::string* error) {
    const auto fail = [&](StartAgainStep step, DWORD code, const std::string& what) {
        win32::SetErrnoFromWin32(code);
        if (failed_step) *failed_step = step;
        if (error) *error = what + ": " + win32::ErrorText(code);
        return false;
    };
    const std::filesystem::path temp = TempFolder();
    if (temp.empty()) return fail(StartAgainStep::TempFolder, ::GetLastError(), "no temporary folder");
    std::string bytes;
    // No program of ours comes near the largest file an installer's payload can carry.
    if (!ReadFileBytes(ExecutablePath(), bytes, std::uint64_t{1} << 31)) {
        return fail(StartAgainStep::Copy, ::GetLastError(), "cannot read this program");
    }
    std::filesystem::path copy;
    HANDLE writing = CreateCopyFile(temp, copy_prefix, copy);
    if (writing == INVALID_HANDLE_VALUE) return fail(StartAgainStep::Copy, ::GetLastError(), "cannot create the copy");
    // The handle that deletes the copy is taken before the writing one is let go, so that the copy is never
    // without one; it asks only for the right to delete, which the loader's own opening shares.
    SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
    const bool written = WriteWhole(writing, bytes) && ::FlushFileBuffers(writing);
    DWORD code = ::GetLastError();
    HANDLE keep = INVALID_HANDLE_VALUE;
    if (written) {
        keep = ::CreateFileW(copy.c_str(), DELETE | SYNCHRONIZE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                             &inheritable, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        code = ::GetLastError();
    }
    ::CloseHandle(writing);
    if (keep == INVALID_HANDLE_VALUE) {
        ::DeleteFileW(copy.c_str());
        return fail(StartAgainStep::Copy, code, "cannot write " + PathText(copy));
    }
    std::string start_error;
    const bool started = StartWithHandles(copy, arguments, working_folder, {keep}, nullptr, &start_error);
    // Ours goes now; the started program's inherited one keeps the copy until it ends. When the start failed,
    // this was the last one and the copy goes with it.
    ::CloseHandle(keep);
    if (!started) {
        if (failed_step) *failed_step = StartAgainStep::Start;
        if (error) *error = start_error;
        return false;
    }
    if (failed_step) *failed_step = StartAgainStep::None;
    return true;
}

int WaitForProcess(const StartedProcess& process) {
    if (process.pid <= 0) return -1;
    HANDLE handle = nullptr;
    {
        std::lock_guard lock(g_process_mutex);
        auto it = g_processes.find(process.pid);
        if (it != g_processes.end()) {
            handle = it->second;
            g_processes.erase(it);
        }
    }
    if (!handle) return -1;
    DWORD exit_code = 0;
    const bool ended =
        ::WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0 && ::GetExitCodeProcess(handle, &exit_code);
    ::CloseHandle(handle);
    // Codes from 0xC0000000 up are the system's exception codes: the program did not exit by itself.
    if (!ended || exit_code >= 0xC0000000u) return -1;
    return static_cast<int>(exit_code);
}

}  // namespace platform
