// Reader of the game's `.dat` archives: one flat table of named entries followed by their bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

struct DatEntry {
    std::string name;  // as the table spells it; only the index key is lower-case
    std::uint32_t offset = 0;
    std::uint32_t size = 0;
};

// Holds no open file between calls: every read opens, reads and closes on its own, so reads never share a
// position and the archive can be replaced on disk between runs without a handle pinning it.
struct DatArchive {
    std::filesystem::path path;  // empty until an open succeeds
    std::uint64_t file_size = 0;
    std::unordered_map<std::string, DatEntry> entries;  // key: name with A-Z turned to a-z
};

inline constexpr std::uint32_t kMaxDatRecords = 100000;
inline constexpr std::size_t kDatNameSize = 13;
// Offsets are 32 bits: no archive, and no file packed into one, is larger.
inline constexpr std::uint64_t kMaxDatArchiveSize = 0xFFFFFFFFull;
inline constexpr std::size_t kDatRecordSize = 4 + kDatNameSize;

void InitDatArchive(DatArchive& archive);
void DestroyDatArchive(DatArchive& archive);

// Reads the table and builds the index. Any failure leaves the archive empty. When the file is not found as
// spelled, a file of the same name in another letter case in the same folder is opened instead (data folders
// made on Windows).
bool OpenDatArchive(DatArchive& archive, const std::filesystem::path& path, std::string& error);

bool HasDatEntry(const DatArchive& archive, std::string_view name);

// The bytes of one entry; empty with `error` set on failure.
std::vector<std::uint8_t> ReadDatEntry(const DatArchive& archive, std::string_view name, std::string& error);

// Number of readable entries (0 for an archive that is not open).
std::uint64_t GetDatEntryCount(const DatArchive& archive);
