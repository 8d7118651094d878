// Writes the sample install: a complete, deterministic tree in the shape of a real one, built with the data kit's
// writers from the table of sample_contents.h.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/datakit/archive_writer.h"

struct SampleFile {
    std::filesystem::path relative_path;  // from the install's root
    std::uint64_t entry_count = 0;        // archives only
    std::uint64_t size = 0;
};

// The archive's entries in the order they are written: every sprite set of the table that lies in it, then its
// tables, sounds and music. Empty with `error` for an archive the table does not know.
bool BuildSampleArchive(std::string_view archive, std::vector<DatArchiveFile>& files, std::string& error);

// Writes the whole tree under `root` (created when missing; files already there are replaced, others left alone)
// and lists what it wrote, in writing order.
bool MakeSampleData(const std::filesystem::path& root, std::vector<SampleFile>& written, std::string& error);
