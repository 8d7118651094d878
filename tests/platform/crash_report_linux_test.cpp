// The fatal-fault report, seen from a parent process: what the dying child wrote on its error stream and the
// signal it died of.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "platform/crash.h"

// Outside any anonymous namespace, so that the test program's dynamic symbol table names them.
volatile int* volatile g_crash_target = nullptr;

namespace crash_test {
struct Faults {
    static void WriteThroughNullPointer();
};

// The store must reach the hardware: the undefined-behaviour checker would stop it first.
__attribute__((noinline, no_sanitize("undefined"))) void Faults::WriteThroughNullPointer() {
    *g_crash_target = 1;
}
}  // namespace crash_test

__attribute__((noinline)) void CallerOfTheFault() {
    crash_test::Faults::WriteThroughNullPointer();
    ::write(STDERR_FILENO, "", 0);  // keeps this frame from being a tail call
}

__attribute__((noinline)) void WaitForTheSignal() {
    for (;;) ::pause();
}

namespace {

struct ChildEnd {
    std::string error_stream;
    int signal = 0;  // 0 when it did not die of a signal
};

// Runs `body` in a child whose error stream comes back here; `from_outside` sends the child that signal once it
// has started waiting.
ChildEnd RunChild(void (*body)(), int from_outside = 0) {
    int pipe_fds[2];
    EXPECT_EQ(::pipe(pipe_fds), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipe_fds[1], STDERR_FILENO);
        ::close(pipe_fds[0]);
        ::close(pipe_fds[1]);
        if (!platform::InstallUnhandledExceptionReport()) ::_exit(3);
        ::write(STDERR_FILENO, "ready\n", 6);
        body();
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    ChildEnd end;
    char buffer[4096];
    bool signalled = from_outside == 0;
    for (;;) {
        const ssize_t n = ::read(pipe_fds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        end.error_stream.append(buffer, static_cast<std::size_t>(n));
        if (!signalled && end.error_stream.find("ready\n") != std::string::npos) {
            ::usleep(100000);  // into pause()
            ::kill(pid, from_outside);
            signalled = true;
        }
    }
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status)) end.signal = WTERMSIG(status);
    return end;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

void ExpectReport(const ChildEnd& end, int signal, const std::string& code, const std::string& first_frame,
                  const std::string& later_frame) {
    EXPECT_EQ(end.signal, signal) << end.error_stream;
    const std::vector<std::string> lines = Lines(end.error_stream);
    ASSERT_GE(lines.size(), 3u) << end.error_stream;
    EXPECT_EQ(lines[0], "ready");
    EXPECT_EQ(lines[1], "HD PREVIEW EXCEPTION: " + code);
    const std::size_t stack_lines = lines.size() - 2;
    EXPECT_GE(stack_lines, 1u);
    EXPECT_LE(stack_lines, 20u);
    bool later_seen = false;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].rfind("HD PREVIEW STACK: ", 0), 0u) << lines[i];
        if (lines[i] == "HD PREVIEW STACK: " + later_frame) later_seen = true;
    }
    if (!first_frame.empty()) {
        EXPECT_EQ(lines[2], "HD PREVIEW STACK: " + first_frame);
    }
    EXPECT_TRUE(later_seen) << end.error_stream;
}

TEST(CrashReport, ANullPointerWriteIsReportedFromTheFaultingFunctionAndStillKills) {
    ExpectReport(RunChild(CallerOfTheFault), SIGSEGV, "b", "crash_test::Faults::WriteThroughNullPointer",
                 "CallerOfTheFault");
}

TEST(CrashReport, ASignalFromOutsideIsReportedWithTheWaitingCallers) {
    // The interrupted instruction lies in the C library's wait; the program's own frame follows.
    ExpectReport(RunChild(WaitForTheSignal, SIGSEGV), SIGSEGV, "b", "", "WaitForTheSignal");
}

TEST(CrashReport, AnAbortGivesItsOwnCode) {
    ExpectReport(RunChild([] { std::abort(); }), SIGABRT, "6", "", "abort");
}

}  // namespace
