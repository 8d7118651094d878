// Sends one of the process's output streams to /dev/null while it lives, for benchmarks whose code under
// measurement prints lines: the printing is part of the cost, its text is not.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

class QuietStream {
public:
    explicit QuietStream(int fd) : fd_(fd), saved_(dup(fd)) {
        std::fflush(nullptr);
        const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) {
            dup2(null, fd_);
            close(null);
        }
    }
    ~QuietStream() {
        std::fflush(nullptr);
        if (saved_ >= 0) {
            dup2(saved_, fd_);
            close(saved_);
        }
    }
    QuietStream(const QuietStream&) = delete;
    QuietStream& operator=(const QuietStream&) = delete;

private:
    int fd_;
    int saved_;
};
