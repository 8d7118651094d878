// Writes `.dat` archives, the mirror of DatArchive.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct DatArchiveFile {
    std::string name;  // 1 to 13 bytes, stored as given
    std::vector<std::uint8_t> bytes;
};

// The table lists the files in order with their data behind it in the same order, and ends with an unnamed record
// that points at the end of the file, as the game's own archives do. Refuses names that do not fit a record,
// empty files (an entry's size follows from the next offset, so it could not be told apart), more than 99999
// files and archives of 4 GiB or more.
bool WriteDatArchive(const std::vector<DatArchiveFile>& files, std::vector<std::uint8_t>& out, std::string& error);

// WriteDatArchive into a file, replaced atomically.
bool SaveDatArchive(const std::filesystem::path& path, const std::vector<DatArchiveFile>& files, std::string& error);
