// Feeds arbitrary text to the HD look registry reader, in a folder that holds two packages and a sub-folder.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "client/data/hd/hd_look_registry.h"
#include "platform/fs.h"

namespace {
const std::filesystem::path& Folder() {
    static const std::filesystem::path folder = [] {
        const std::filesystem::path made = platform::MakePrivateTempFolder("tavri-fuzz-");
        std::ofstream(made / "a.dat") << "x";
        std::ofstream(made / "b.dat") << "x";
        std::filesystem::create_directory(made / "c.dat");
        return made;
    }();
    return folder;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    HdLookRegistry registry;
    std::string error;
    ParseHdLookRegistryText(std::string_view(reinterpret_cast<const char*>(data), size), Folder(), registry, error);
    return 0;
}
