// The asset package reader on arbitrary files, and on arbitrary entries sealed with the right key so that paths,
// compression headers and writing are reached too. Nothing may stay behind in the temporary folder.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "client/data/archives/asset_package.h"
#include "platform/fs.h"
#include "tools/pack-assets/asset_package_writer.h"

namespace {

namespace fs = std::filesystem;

struct Scratch {
    fs::path folder = platform::MakePrivateTempFolder("tavri-fuzz-");
    fs::path unpack = folder / "tmp";
    fs::path package = folder / "Tavri.tca";
    Scratch() {
        fs::create_directories(unpack);
        ::setenv("TMPDIR", unpack.c_str(), 1);
    }
};

const Scratch& GetScratch() {
    static const Scratch scratch;
    return scratch;
}

// Input after the mode byte: a version byte, then entries of [u8 path length][path][u16 data length][data].
std::vector<std::uint8_t> Sealed(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return {};
    const std::uint32_t version = 1 + (data[0] & 1);
    std::vector<std::uint8_t> entries;
    std::uint32_t count = 0;
    std::size_t at = 1;
    while (at < size && count < 64) {
        const std::size_t path_size = data[at++];
        if (size - at < path_size + 2) break;
        const std::string path(reinterpret_cast<const char*>(data + at), path_size);
        at += path_size;
        const std::size_t data_size = std::min<std::size_t>((data[at] << 8) | data[at + 1], size - at - 2);
        at += 2;
        std::string error;
        AppendSealedAssetEntry(path, {data + at, data_size}, kAssetPackageKey, entries, error);
        at += data_size;
        ++count;
    }
    std::vector<std::uint8_t> package = EncodeAssetPackageHeader(version, count);
    package.insert(package.end(), entries.begin(), entries.end());
    return package;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const Scratch& scratch = GetScratch();
    {
        std::ofstream out(scratch.package, std::ios::binary | std::ios::trunc);
        if (data[0] & 1) {
            const std::vector<std::uint8_t> package = Sealed(data + 1, size - 1);
            out.write(reinterpret_cast<const char*>(package.data()), static_cast<std::streamsize>(package.size()));
        } else {
            out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        }
    }
    ExtractedAssets assets;
    std::string error;
    const bool unpacked = ExtractAssetPackage(scratch.package, assets, {}, error);
    if (!unpacked && (!assets.root.empty() || error.empty())) __builtin_trap();
    RemoveExtractedAssets(assets);
    if (!fs::is_empty(scratch.unpack)) __builtin_trap();
    // Nothing reached beside the temporary folder either.
    if (std::distance(fs::directory_iterator(scratch.folder), fs::directory_iterator()) != 2) __builtin_trap();
    return 0;
}
