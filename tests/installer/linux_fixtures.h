// Linux fixtures of the installer's tests: a private mount namespace for mounts a test makes, and a program that
// runs from a given file for as long as the test needs it (tests/support/running_program.h).
#pragma once

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/support/running_program.h"

// Runs `body` in a child process with a mount namespace of its own, so that nothing it mounts outlives it or
// reaches the rest of the machine. 0 when the body held, 1 when it did not, 77 when the sandbox allows no such
// namespace (the caller skips).
inline int InPrivateMounts(const std::function<bool()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) _exit(77);
        _exit(body() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
