#include "platform/spawn.h"

#include <windows.h>

#include <map>
#include <mutex>

#include "platform/fs.h"
#include "platform/windows/win32_text.h"

namespace platform {
namespace {

// Process handles of started programs, kept until they are waited for: an id alone may already name another
// process once the first one has ended.
std::mutex g_process_mutex;
std::map<int, HANDLE> g_processes;

// Inheritable copies of this process's standard handles, the only handles a started program gets.
struct StandardHandles {
    HANDLE handles[3] = {nullptr, nullptr, nullptr};
    std::vector<HANDLE> list;
    StandardHandles() {
        const DWORD ids[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
        for (int i = 0; i < 3; ++i) {
            HANDLE own = ::GetStdHandle(ids[i]);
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
        for (HANDLE h : list) ::CloseHandle(h);
    }
};

}  // namespace

bool StartProcess(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& working_folder, StartedProcess* started, std::string* error) {
    std::wstring command = win32::QuoteArgument(program.native());
    for (const std::string& argument : arguments) command += L" " + win32::QuoteArgument(win32::Widen(argument));

    StandardHandles standard;
    STARTUPINFOEXW info{};
    info.StartupInfo.cb = sizeof info;
    std::vector<unsigned char> attribute_buffer;
    bool inherit = !standard.list.empty();
    if (inherit) {
        SIZE_T size = 0;
        ::InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
        attribute_buffer.resize(size);
        info.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attribute_buffer.data());
        inherit = ::InitializeProcThreadAttributeList(info.lpAttributeList, 1, 0, &size) &&
                  ::UpdateProcThreadAttribute(info.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                              standard.list.data(), standard.list.size() * sizeof(HANDLE), nullptr,
                                              nullptr);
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
    const BOOL ok = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, inherit ? TRUE : FALSE,
                                     CREATE_UNICODE_ENVIRONMENT | (inherit ? EXTENDED_STARTUPINFO_PRESENT : 0),
                                     nullptr, working_folder.empty() ? nullptr : working_folder.c_str(),
                                     &info.StartupInfo, &process);
    const DWORD code = ::GetLastError();
    if (info.lpAttributeList) ::DeleteProcThreadAttributeList(info.lpAttributeList);
    if (!ok) {
        win32::SetErrnoFromWin32(code);
        if (error) *error = "cannot start " + PathText(program) + ": " + win32::ErrorText(code);
        return false;
    }
    ::CloseHandle(process.hThread);
    if (started) {
        started->pid = static_cast<int>(process.dwProcessId);
        std::lock_guard lock(g_process_mutex);
        g_processes[started->pid] = process.hProcess;
    } else {
        ::CloseHandle(process.hProcess);
    }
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
    const bool ended = ::WaitForSingleObject(handle, INFINITE) == WAIT_OBJECT_0 &&
                       ::GetExitCodeProcess(handle, &exit_code);
    ::CloseHandle(handle);
    // Codes from 0xC0000000 up are the system's exception codes: the program did not exit by itself.
    if (!ended || exit_code >= 0xC0000000u) return -1;
    return static_cast<int>(exit_code);
}

}  // namespace platform
