// FIFOs for the tests of file opens that must never wait for a program at a FIFO's other end (Linux only: Windows
// has no FIFOs in its folders).
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <utility>

// Makes a FIFO at `path`; false when the system refuses.
inline bool MakeFifo(const std::filesystem::path& path) {
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Runs `call` and says whether it came back by itself within `limit`, with nobody at the FIFO's other end. A call
// that waits there is released then by opening the other end (for reading and writing, so that this open waits for
// nobody), so that the test fails instead of hanging.
template <typename Call>
bool ReturnsWithoutPartner(const std::filesystem::path& fifo, Call&& call,
                           std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    std::future<void> done = std::async(std::launch::async, std::forward<Call>(call));
    if (done.wait_for(limit) == std::future_status::ready) {
        done.get();
        return true;
    }
    const int partner = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    done.wait();
    if (partner >= 0) ::close(partner);
    return false;
}
#endif
