// Feeds arbitrary bytes to the update manifest reader, with and without a byte-order mark in front.
#include <cstddef>
#include <cstdint>
#include <string>

#include "patcher/update_manifest.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    UpdateManifest manifest;
    std::string error;
    if (ParseUpdateManifest(text, manifest, error)) {
        // What the reader accepts must hold its own rules.
        if (manifest.files.empty() || manifest.files.size() > kMaxManifestFiles || !error.empty()) __builtin_trap();
        for (const UpdateFileEntry& entry : manifest.files) {
            if (entry.file_name.empty() || entry.sha256.size() != 64 || entry.size == 0) __builtin_trap();
        }
    } else if (error.empty()) {
        __builtin_trap();
    }
    ParseUpdateManifest("\xEF\xBB\xBF" + text, manifest, error);
    return 0;
}
