// Runs a command line through the shell, as a person would type it, and keeps what it printed.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <string>

struct ProgramRun {
    int code = -1;       // exit code; -1 when the program did not exit normally
    std::string output;  // standard output and error together
};

// Callers quote paths themselves (test paths hold no quotes, so single quotes keep them whole).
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
