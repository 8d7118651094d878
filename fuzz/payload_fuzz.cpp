// Any installer file: extraction either refuses it with a text or writes only below its target folder.
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "installer/payload.h"
#include "platform/fs.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = platform::MakePrivateTempFolder("tavri-fuzz-payload-");
    const std::filesystem::path file = dir / "setup";
    const std::filesystem::path target = dir / "target";
    platform::WriteFileAtomic(file, std::string_view(reinterpret_cast<const char*>(data), size));
    std::filesystem::create_directories(target);
    std::string error;
    if (!ExtractPayload(file, target, {}, error) && error.empty()) __builtin_trap();
    std::error_code ec;
    std::filesystem::remove_all(target, ec);
    // Nothing may appear beside the target.
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        (void)entry;
        ++entries;
    }
    if (entries != 1) __builtin_trap();
    return 0;
}
