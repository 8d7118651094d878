// Writes the sample install: a complete, deterministic tree in the shape of a real one, built with the data kit's
// writers from the table of sample_contents.h. Only the encrypted package differs from run to run: every entry
// is sealed under a fresh random nonce, while what it decrypts to stays the same.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct SampleFile {
    std::filesystem::path relative_path;  // from the install's root
    std::uint64_t entry_count = 0;        // archives and the package
    std::uint64_t size = 0;
};

// Writes the whole tree under `root` (created when missing; files already there are replaced, others left alone)
// and lists what it wrote, in writing order.
bool MakeSampleData(const std::filesystem::path& root, std::vector<SampleFile>& written, std::string& error);
