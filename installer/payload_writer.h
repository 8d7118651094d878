// Building an installer: the plain installer executable followed by a payload of files.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct PayloadEntry {
    std::string name;              // relative path inside the install folder, "/" between folders
    std::filesystem::path source;  // file whose bytes are copied; when empty, `bytes` is used
    std::string bytes;
};

// Writes `stub` followed by the payload of `entries`, its SHA-256 and the footer to `output` (mode 0755), through a
// temporary file that replaces `output` only when complete. Every name must pass the payload's own rules, and no two
// may clash (FindNameClash, repeats refused) as the stub's system (Windows for "MZ", Linux for ELF) tells names apart.
bool WriteInstaller(const std::filesystem::path& stub, const std::vector<PayloadEntry>& entries,
                    const std::filesystem::path& output, std::string& error);
