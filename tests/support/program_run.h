// Runs another program as a test's step and keeps what it printed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/spawn.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/windows/win32_text.h"
#else
#include <signal.h>
#include <sys/wait.h>

#include "platform/fs.h"
#endif

struct ProgramRun {
    int code = -1;       // exit code; -1 when the program did not exit normally
    std::string output;  // standard output and error together
};

#ifndef _WIN32
// A command line through the shell, as a person would type it (Linux only). Callers quote paths themselves (test
// paths hold no quotes, so single quotes keep them whole).
inline ProgramRun RunCommandLine(const std::string& command_line) {
    ProgramRun run;
    FILE* pipe = ::popen((command_line + " 2>&1").c_str(), "r");
    if (!pipe) return run;
    char buffer[512];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
    const int status = ::pclose(pipe);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
#endif

// Runs `program` with exactly these arguments (no shell reads them) in `folder` (empty: the current one), with the
// test's own environment, and keeps its standard output and error together. On Windows the output has the C
// runtime's CR LF line ends.
inline ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& folder = {}) {
#ifdef _WIN32
    namespace win32 = platform::win32;
    ProgramRun run;
    std::wstring command = win32::QuoteArgument(program.native());
    for (const std::string& argument : arguments) command += L" " + win32::QuoteArgument(win32::Widen(argument));
    SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!::CreatePipe(&read_end, &write_end, &inheritable, 0)) return run;
    ::SetHandleInformation(read_end, HANDLE_FLAG_INHERIT, 0);
    HANDLE nothing = ::CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                   OPEN_EXISTING, 0, nullptr);
    STARTUPINFOW info{};
    info.cb = sizeof info;
    info.dwFlags = STARTF_USESTDHANDLES;
    info.hStdInput = nothing;
    info.hStdOutput = write_end;
    info.hStdError = write_end;
    PROCESS_INFORMATION process{};
    const BOOL started = ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT, nullptr,
                                          folder.empty() ? nullptr : folder.c_str(), &info, &process);
    ::CloseHandle(write_end);
    if (nothing != INVALID_HANDLE_VALUE) ::CloseHandle(nothing);
    if (!started) {
        ::CloseHandle(read_end);
        run.output = "cannot start " + win32::Narrow(program.native());
        return run;
    }
    char buffer[512];
    DWORD got = 0;
    while (::ReadFile(read_end, buffer, sizeof buffer, &got, nullptr) && got > 0) run.output.append(buffer, got);
    ::CloseHandle(read_end);
    DWORD exit_code = 0;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    if (::GetExitCodeProcess(process.hProcess, &exit_code) && exit_code < 0xC0000000u) {
        run.code = static_cast<int>(exit_code);
    }
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return run;
#else
    const auto quote = [](const std::string& text) {
        std::string quoted = "'";
        for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    };
    std::string line;
    if (!folder.empty()) line = "cd " + quote(platform::PathText(folder)) + " && ";
    line += "exec " + quote(platform::PathText(program));
    for (const std::string& argument : arguments) line += " " + quote(argument);
    return RunCommandLine(line);
#endif
}

#ifdef TAVRI_BINARY_DIR
// A program that the build made, by its name ("tavri-datakit"): in the build's bin folder, on Windows with ".exe".
inline std::filesystem::path BuildProgram(const std::string& name) {
#ifdef _WIN32
    return std::filesystem::path(TAVRI_BINARY_DIR) / "bin" / (name + ".exe");
#else
    return std::filesystem::path(TAVRI_BINARY_DIR) / "bin" / name;
#endif
}
#endif

// Output with the CR LF line ends of a Windows program as plain LF, so that one expected text serves both systems.
inline std::string WithLfLineEnds(std::string text) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        text[kept++] = text[i];
    }
    text.resize(kept);
    return text;
}

// Ends a started program that runs until it is stopped (a server): on Linux with SIGTERM, which it may answer by
// finishing its work, or SIGKILL when `at_once`; Windows has no such request for a program without a window, so
// there it is ended at once, with exit code 1. Wait for it afterwards with platform::WaitForProcess.
inline void EndProgram(const platform::StartedProcess& process, bool at_once = false) {
    if (process.pid <= 0) return;
#ifdef _WIN32
    (void)at_once;
    HANDLE handle = ::OpenProcess(PROCESS_TERMINATE, FALSE, static_cast<DWORD>(process.pid));
    if (!handle) return;
    ::TerminateProcess(handle, 1);
    ::CloseHandle(handle);
#else
    ::kill(process.pid, at_once ? SIGKILL : SIGTERM);
#endif
}
