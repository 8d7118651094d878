// A program that runs from a file of the test's choosing for as long as the test needs it, as a game runs from its
// folder: a copy of a system program that waits (Linux: sleep; Windows: the command interpreter, waiting on a ping).
#pragma once

#include <filesystem>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <signal.h>

#include "platform/spawn.h"
#endif

#ifdef _WIN32
// The system's command interpreter.
inline std::filesystem::path CommandInterpreter() {
    wchar_t system[MAX_PATH] = {};
    const UINT length = ::GetSystemDirectoryW(system, MAX_PATH);
    return std::filesystem::path(std::wstring(system, length)) / L"cmd.exe";
}

// A program started in `working` with what it starts in a job that ends them all with the record; `input` and
// `output`, when given, are its standard streams.
class JobProcess {
public:
    JobProcess(const std::filesystem::path& program, const std::wstring& arguments,
               const std::filesystem::path& working, HANDLE input = nullptr, HANDLE output = nullptr) {
        job_ = ::CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
        limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        ::SetInformationJobObject(job_, JobObjectExtendedLimitInformation, &limits, sizeof limits);
        std::wstring line = L"\"" + program.wstring() + L"\" " + arguments;
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (input) {
            startup.dwFlags = STARTF_USESTDHANDLES;
            startup.hStdInput = input;
            startup.hStdOutput = startup.hStdError = output;
        }
        PROCESS_INFORMATION started{};
        if (::CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, input != nullptr,
                             CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, working.c_str(), &startup, &started)) {
            ::AssignProcessToJobObject(job_, started.hProcess);
            ::ResumeThread(started.hThread);
            ::CloseHandle(started.hThread);
            process_ = started.hProcess;
        }
    }
    ~JobProcess() { Stop(); }
    JobProcess(const JobProcess&) = delete;
    JobProcess& operator=(const JobProcess&) = delete;
    bool Started() const { return process_ != nullptr; }
    void Stop() {
        if (job_) ::CloseHandle(job_);  // ends every process in it
        job_ = nullptr;
        if (process_) ::WaitForSingleObject(process_, 30000);
        if (process_) ::CloseHandle(process_);
        process_ = nullptr;
    }

private:
    HANDLE job_ = nullptr;
    HANDLE process_ = nullptr;
};

// The command interpreter copied to `program`, to run there as another program would (the game's client, a worker's
// copy).
inline std::filesystem::path CopyOfInterpreter(const std::filesystem::path& program) {
    std::filesystem::copy_file(CommandInterpreter(), program, std::filesystem::copy_options::overwrite_existing);
    return program;
}

// What such a copy is told to do: wait for a ping that lasts ten minutes.
inline constexpr const wchar_t* kWaitTenMinutes = L"/c \"ping -n 600 127.0.0.1 >nul\"";
#endif

// The waiting copy at `program` (its folders made), running until the record ends (or Stop), in the test's own
// working folder.
class RunningProgram {
public:
    explicit RunningProgram(const std::filesystem::path& program)
#ifdef _WIN32
        : job_(CopyOfInterpreter(MadeFoldersOf(program)), kWaitTenMinutes, std::filesystem::current_path())
#endif
    {
#ifndef _WIN32
        std::filesystem::copy_file("/bin/sleep", MadeFoldersOf(program),
                                   std::filesystem::copy_options::overwrite_existing);
        platform::StartProcess(program, {"600"}, {}, &process_, nullptr);
#endif
    }
    ~RunningProgram() {
        Stop();
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    bool Started() const {
#ifdef _WIN32
        return job_.Started();
#else
        return process_.pid > 0;
#endif
    }
    void Stop() {
#ifdef _WIN32
        job_.Stop();
#else
        if (process_.pid <= 0) return;
        ::kill(process_.pid, SIGKILL);
        platform::WaitForProcess(process_);
        process_.pid = -1;
#endif
    }

private:
    static const std::filesystem::path& MadeFoldersOf(const std::filesystem::path& program) {
        std::filesystem::create_directories(program.parent_path());
        return program;
    }
#ifdef _WIN32
    JobProcess job_;
#else
    platform::StartedProcess process_;
#endif
};
