// Opens arbitrary bytes as a .dat archive and reads every entry it indexes.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "client/data/archives/dat_archive.h"
#include "platform/fs.h"

namespace {
const std::filesystem::path& Scratch() {
    static const std::filesystem::path file = platform::MakePrivateTempFolder("tavri-fuzz-") / "archive.dat";
    return file;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    {
        std::ofstream out(Scratch(), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    DatArchive archive;
    std::string error;
    if (!OpenDatArchive(archive, Scratch(), error)) return 0;
    for (const auto& [key, entry] : archive.entries) {
        if (entry.offset + std::uint64_t{entry.size} > size) __builtin_trap();
        if (ReadDatEntry(archive, entry.name, error).size() != entry.size) __builtin_trap();
    }
    return 0;
}
