// Runs another program as a test's step and keeps what it printed.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_names.h"
#include "platform/spawn.h"
#include "tests/support/build_folders.h"

#ifdef _WIN32
#include <windows.h>

#include <algorithm>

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

// One change to the environment that a program starts with: the name set to `value`, or removed without one.
struct EnvChange {
    std::string name;
    std::optional<std::string> value;
};

#ifdef _WIN32
// The test's own environment block with the changes made, sorted by name as the system keeps it.
inline std::wstring ChangedEnvironmentBlock(const std::vector<EnvChange>& changes) {
    namespace win32 = platform::win32;
    // The name of an entry ends at its first '=' after the first character ("=C:=C:\dir" names a drive's folder).
    const auto name_of = [](const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1)); };
    const auto same_name = [](const std::wstring& a, const std::wstring& b) {
        return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()),
                                      TRUE) == CSTR_EQUAL;
    };
    std::vector<std::wstring> entries;
    if (wchar_t* block = ::GetEnvironmentStringsW()) {
        for (const wchar_t* at = block; *at != L'\0'; at += entries.back().size() + 1) entries.emplace_back(at);
        ::FreeEnvironmentStringsW(block);
    }
    for (const EnvChange& change : changes) {
        const std::wstring name = win32::Widen(change.name);
        std::erase_if(entries, [&](const std::wstring& entry) { return same_name(name_of(entry), name); });
        if (change.value) entries.push_back(name + L"=" + win32::Widen(*change.value));
    }
    std::sort(entries.begin(), entries.end(), [&](const std::wstring& a, const std::wstring& b) {
        const std::wstring x = name_of(a), y = name_of(b);
        return ::CompareStringOrdinal(x.data(), static_cast<int>(x.size()), y.data(), static_cast<int>(y.size()),
                                      TRUE) == CSTR_LESS_THAN;
    });
    std::wstring result;
    for (const std::wstring& entry : entries) result += entry + L'\0';
    return result + L'\0';
}
#endif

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
// test's own environment changed by `environment` for this program alone, and keeps its standard output and error
// together, or its standard error apart in `error_file` when one is named. On Windows the output has the C
// runtime's CR LF line ends.
inline ProgramRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                             const std::filesystem::path& folder = {}, const std::vector<EnvChange>& environment = {},
                             const std::filesystem::path& error_file = {}) {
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
    HANDLE errors = error_file.empty() ? INVALID_HANDLE_VALUE
                                       : ::CreateFileW(error_file.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                                       CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    STARTUPINFOW info{};
    info.cb = sizeof info;
    info.dwFlags = STARTF_USESTDHANDLES;
    info.hStdInput = nothing;
    info.hStdOutput = write_end;
    info.hStdError = errors != INVALID_HANDLE_VALUE ? errors : write_end;
    std::wstring block;
    if (!environment.empty()) block = ChangedEnvironmentBlock(environment);
    PROCESS_INFORMATION process{};
    const BOOL started = (error_file.empty() || errors != INVALID_HANDLE_VALUE) &&
                         ::CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                                          CREATE_UNICODE_ENVIRONMENT, block.empty() ? nullptr : block.data(),
                                          folder.empty() ? nullptr : folder.c_str(), &info, &process);
    ::CloseHandle(write_end);
    if (nothing != INVALID_HANDLE_VALUE) ::CloseHandle(nothing);
    if (errors != INVALID_HANDLE_VALUE) ::CloseHandle(errors);
    if (!started) {
        ::CloseHandle(read_end);
        run.output = "cannot start " + win32::Narrow(program.native());
        return run;
    }
    // Read until the program has ended and its output is drained. Not until the pipe's end: a process that the
    // program started (Wine's desktop process, for one) can inherit the pipe and hold it open long after.
    char buffer[512];
    for (bool ended = false;;) {
        DWORD waiting = 0;
        if (!::PeekNamedPipe(read_end, nullptr, 0, nullptr, &waiting, nullptr)) break;  // every writer is gone
        if (waiting > 0) {
            DWORD got = 0;
            if (!::ReadFile(read_end, buffer, std::min<DWORD>(waiting, sizeof buffer), &got, nullptr)) break;
            run.output.append(buffer, got);
            continue;
        }
        if (ended) break;
        ended = ::WaitForSingleObject(process.hProcess, 10) == WAIT_OBJECT_0;
    }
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
    line += "exec";
    if (!environment.empty()) {
        // env takes its removals before its settings: the last change of a name is the one made.
        std::string removals, settings;
        for (std::size_t i = 0; i < environment.size(); ++i) {
            const EnvChange& change = environment[i];
            bool later = false;
            for (std::size_t j = i + 1; j < environment.size(); ++j)
                later = later || environment[j].name == change.name;
            if (later) continue;
            if (change.value) {
                settings += " " + quote(change.name + "=" + *change.value);
            } else {
                removals += " -u " + quote(change.name);
            }
        }
        line += " env" + removals + settings;
    }
    line += " " + quote(platform::PathText(program));
    for (const std::string& argument : arguments) line += " " + quote(argument);
    // Within the group the program's own redirection comes after the group's, which joins the two streams.
    if (!error_file.empty()) line = "{ " + line + " 2>" + quote(platform::PathText(error_file)) + "; }";
    return RunCommandLine(line);
#endif
}

// A program that the build made, by its name ("tavri-datakit"): in the build's bin folder, on Windows with ".exe".
inline std::filesystem::path BuildProgram(const std::string& name) {
#ifdef _WIN32
    return BuildFolder() / "bin" / (name + ".exe");
#else
    return BuildFolder() / "bin" / name;
#endif
}

// Copies a program that the build made into `folder` and returns the copy. On Windows the libraries that the system
// looks for beside the program (SDL2, SDL2_mixer, zlib) come along, as an install holds them: without one of them
// the copy cannot start. On Linux they come from the system.
inline std::filesystem::path CopyBuildProgram(const std::filesystem::path& program,
                                              const std::filesystem::path& folder) {
    const std::filesystem::path copy = folder / program.filename();
    std::filesystem::copy_file(program, copy);
#ifdef _WIN32
    for (const platform::ProgramFile library :
         {platform::ProgramFile::Sdl2, platform::ProgramFile::Sdl2Mixer, platform::ProgramFile::Zlib}) {
        const std::string name(platform::FileNameOf(library));
        std::filesystem::copy_file(program.parent_path() / name, folder / name);
    }
#endif
    return copy;
}

// How many times `part` occurs in `text` (occurrences may overlap).
inline std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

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

// Whether a started program has ended, without waiting for it and without taking its exit code, which
// platform::WaitForProcess still gives afterwards.
inline bool HasProgramEnded(const platform::StartedProcess& process) {
    if (process.pid <= 0) return true;
#ifdef _WIN32
    HANDLE handle = ::OpenProcess(SYNCHRONIZE, FALSE, static_cast<DWORD>(process.pid));
    if (!handle) return true;
    const bool ended = ::WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
    ::CloseHandle(handle);
    return ended;
#else
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(process.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 ||
           info.si_pid == process.pid;
#endif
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
