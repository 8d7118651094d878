// The patcher travels inside the client: the patcher may replace the client and its data but never itself, so at
// every ordinary start the client writes the patcher it carries beside itself, unless the file there already holds
// exactly those bytes. The write goes through a temporary file and an atomic replace, so a crash or a held
// patcher never leaves a half-written program; a failure is only reported and retried at the next start. The one
// exception: the menu entries start the patcher, which starts the client and ends, so at the client's start the
// patcher is often still running (Windows refuses to replace a running program). Such a write is tried again on a
// thread of its own for a few seconds, while the patcher ends; the frames never wait for it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

// Bounds of a believable patcher image, in bytes: the Windows patcher carries SDL inside it. The build's check of the
// patcher it bundles reads both numbers from these two lines.
inline constexpr std::size_t kMinPatcherImageBytes = 65536;
inline constexpr std::size_t kMaxPatcherImageBytes = 8388608;

// The patcher image this client was built with (empty when the build carries none).
std::string_view BundledPatcherImage();

// Makes `folder`/"Tavri Classic Patcher" hold the bundled image. True when it holds those bytes afterwards, written
// or not; false with one of the four fixed texts in `error` (emptied at entry), and `in_use` (when given) set when
// only the replace of the patcher there failed: someone holds it, or it is running.
bool WriteEmbeddedPatcher(const std::filesystem::path& folder, std::string& error, bool* in_use = nullptr);

// The same with a given image, for the build's checks and the tests.
bool WritePatcherImage(std::string_view image, const std::filesystem::path& folder, std::string& error,
                       bool* in_use = nullptr);

// How often and how far apart a write that found the patcher in use is tried again: about ten seconds in all, far
// longer than the patcher takes to end once it started the client.
struct PatcherRetryPlan {
    int attempts = 20;
    std::chrono::milliseconds interval{500};
};

// The further tries of one write, on their own thread.
struct PatcherRetry {
    std::thread worker;
    std::mutex mutex;
    std::condition_variable wake;  // the retries are to stop
    bool stopping = false;

    PatcherRetry() = default;
    ~PatcherRetry();
    PatcherRetry(const PatcherRetry&) = delete;
    PatcherRetry& operator=(const PatcherRetry&) = delete;
};

// Called once on the retries' thread when they end: true when the patcher holds the image; false with the last
// attempt's text when they gave up (the patcher still in use after the last attempt, another failure, or
// StopPatcherRetry first).
using PatcherRetryDone = std::function<void(bool written, const std::string& error)>;

// Tries WritePatcherImage again after each interval, until it succeeds, fails otherwise than by the patcher being in
// use, or the attempts are spent. `image` must outlive the retries. A record that retries already is stopped first.
void StartPatcherRetry(PatcherRetry& retry, std::string_view image, const std::filesystem::path& folder,
                       PatcherRetryDone done, PatcherRetryPlan plan = {});

// Ends the retries without waiting out an interval (an attempt under way finishes first) and joins their thread.
// Nothing when none run; the destructor calls it.
void StopPatcherRetry(PatcherRetry& retry);
