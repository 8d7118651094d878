// Transfers run on threads of their own, so that a test of a transfer that should end but does not fails at a bound
// instead of holding the suite.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/http.h"

// Waits (in real time, at most `bound`) until `holds` does.
inline bool WaitUntil(const std::function<bool()>& holds, std::chrono::seconds bound = std::chrono::seconds(20)) {
    const auto deadline = std::chrono::steady_clock::now() + bound;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Work on a thread of its own, with what it reports owned together with the thread: work that its limits do not end
// fails the test at the bound of Ended() instead of holding it, and is left to the end of the process.
template <typename Report>
class Background {
public:
    explicit Background(std::function<void(Report&)> work) : shared_(std::make_shared<Shared>()) {
        std::thread([shared = shared_, work = std::move(work)] {
            work(shared->report);
            shared->ended = true;
        }).detach();
    }
    Report& report() { return shared_->report; }
    bool Ended() const {
        return WaitUntil([&] { return shared_->ended.load(); });
    }

private:
    struct Shared {
        Report report;
        std::atomic<bool> ended{false};
    };
    std::shared_ptr<Shared> shared_;
};

struct GetReport {
    platform::HttpResult result;
    std::atomic<std::uint64_t> body_bytes{0};
};

// A GET of the request (its body counted, not kept).
inline Background<GetReport> StartGet(const platform::HttpRequest& sent) {
    return Background<GetReport>([sent](GetReport& report) {
        platform::HttpRequest request = sent;
        request.on_body = [&report](const char*, std::size_t size) {
            report.body_bytes += size;
            return true;
        };
        platform::HttpGet(request, report.result);
    });
}
