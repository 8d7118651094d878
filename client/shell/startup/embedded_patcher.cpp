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

bool WriteEmbeddedPatcher(const fs::path& folder, std::string& error) {
    return WritePatcherImage(BundledPatcherImage(), folder, error);
}

bool WritePatcherImage(std::string_view image, const fs::path& folder, std::string& error) {
    error.clear();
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
    return false;
}
