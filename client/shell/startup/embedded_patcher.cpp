#include "client/shell/startup/embedded_patcher.h"

#include <system_error>

#include "platform/file_names.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/resource.h"

TAVRI_EMBEDDED_RESOURCE(bundled_patcher)

namespace fs = std::filesystem;

namespace {

constexpr const char* kInvalidResource = "Bundled patcher resource is invalid.";
constexpr const char* kNotRegularFile = "Patcher destination is not a regular file.";
constexpr const char* kCannotCreate = "Cannot create a patcher update file; retry next launch.";
constexpr const char* kLockedOrNotWritable = "Patcher is locked or not writable; retry next launch.";

bool IsBelievableImage(std::string_view image) {
    return image.size() >= kMinPatcherImageBytes && image.size() <= kMaxPatcherImageBytes &&
           platform::HasExecutableSignature(image.data(), image.size());
}

// Anything but a regular file in the patcher's place is left alone: a folder, a link or Windows junction (its
// target is none of ours to change), a FIFO or device (whose read would hold the start-up).
bool IsOtherThanRegularFile(const fs::path& destination) {
    const platform::EntryKind kind = platform::LookAtEntry(destination).kind;
    return kind == platform::EntryKind::Folder || kind == platform::EntryKind::Link ||
           kind == platform::EntryKind::Other;
}

// A file that cannot be read counts as different and is written anew.
bool HoldsImage(const fs::path& destination, std::string_view image) {
    std::error_code ec;
    if (fs::file_size(destination, ec) != image.size() || ec) return false;
    std::string bytes;
    return platform::ReadFileBytes(destination, bytes, image.size()) && bytes == image;
}

}  // namespace

std::string_view BundledPatcherImage() {
    return bundled_patcher_resource().Bytes();
}

bool WriteEmbeddedPatcher(const fs::path& folder, std::string& error, bool* in_use) {
    return WritePatcherImage(BundledPatcherImage(), folder, error, in_use);
}

bool WritePatcherImage(std::string_view image, const fs::path& folder, std::string& error, bool* in_use) {
    error.clear();
    if (in_use) *in_use = false;
    if (!IsBelievableImage(image)) {
        error = kInvalidResource;
        return false;
    }
    const fs::path destination = folder / std::string(platform::FileNameOf(platform::ProgramFile::Patcher));
    if (IsOtherThanRegularFile(destination)) {
        error = kNotRegularFile;
        return false;
    }
    if (HoldsImage(destination, image)) return true;

    // A leftover of this name (the same process id and tick) is never removed: this start gives up and the next
    // one picks another name.
    platform::AtomicWriteOptions options;
    options.temp_name = ".patcher-new-" + std::to_string(platform::ProcessId()) + "-" +
                        std::to_string(platform::MonotonicMs()) + ".tmp";
    options.mode = platform::kExecutableMode;
    options.force_mode = true;
    platform::AtomicWriteStep step = platform::AtomicWriteStep::None;
    if (platform::WriteFileAtomic(destination, image, nullptr, options, &step)) return true;
    error = step == platform::AtomicWriteStep::Create ? kCannotCreate : kLockedOrNotWritable;
    // The new bytes were written and flushed; only the old file would not give way. Held: someone holds it (on
    // Windows also a sharing violation); Replace: on Windows, the running patcher's own file.
    if (in_use) *in_use = step == platform::AtomicWriteStep::Held || step == platform::AtomicWriteStep::Replace;
    return false;
}

PatcherRetry::~PatcherRetry() {
    StopPatcherRetry(*this);
}

void StartPatcherRetry(PatcherRetry& retry, std::string_view image, const fs::path& folder, PatcherRetryDone done,
                       PatcherRetryPlan plan) {
    StopPatcherRetry(retry);
    retry.stopping = false;
    retry.worker = std::thread([&retry, image, folder, done = std::move(done), plan] {
        std::string error = kLockedOrNotWritable;
        bool written = false;
        for (int attempt = 0; attempt < plan.attempts; ++attempt) {
            {
                std::unique_lock<std::mutex> lock(retry.mutex);
                if (retry.wake.wait_for(lock, plan.interval, [&retry] { return retry.stopping; })) break;
            }
            bool in_use = false;
            written = WritePatcherImage(image, folder, error, &in_use);
            if (written || !in_use) break;
        }
        if (done) done(written, error);
    });
}

void StopPatcherRetry(PatcherRetry& retry) {
    if (!retry.worker.joinable()) return;
    {
        const std::lock_guard<std::mutex> lock(retry.mutex);
        retry.stopping = true;
    }
    retry.wake.notify_all();
    retry.worker.join();
}
