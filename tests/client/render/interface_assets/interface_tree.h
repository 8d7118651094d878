// A data tree for the interface loader: the build's sample install, with any archive (or the damage-number font)
// replaced by a changed copy. Archives that are not changed are linked, not copied (copied on Windows), so a case
// costs only the archive it damages.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "../../../support/temp_folder.h"
#include "tests/support/build_folders.h"
#include "tools/datakit/archive_writer.h"

inline const std::filesystem::path kSampleRoot = BuildFolder() / "sample-data";
inline const std::filesystem::path kSampleDataFolder = kSampleRoot / "data" / "client";

// The entries of an archive in their stored order, to be changed and written back.
struct ArchiveCopy {
    std::vector<DatArchiveFile> files;

    std::vector<std::uint8_t>& Entry(const std::string& name);  // fails the test when missing
    void Remove(const std::string& name);
    void Put(const std::string& name, std::vector<std::uint8_t> bytes);  // replaces or appends
};

// The sample archive of that name (in the data folder, or its parent for DozurezUza.dat); with a suffix, only the
// entries whose names end in it.
ArchiveCopy ReadSampleArchive(const std::string& archive, const std::string& suffix = {});

class InterfaceTree {
public:
    InterfaceTree();

    std::filesystem::path DataFolder() const { return root_.path() / "data" / "client"; }
    std::filesystem::path FontPath() const { return root_.path() / "data" / "fonts" / "LilitaOne-Regular.ttf"; }

    // Writes the archive in place of the link to the sample's.
    void Replace(const std::string& archive, const ArchiveCopy& copy);
    void Remove(const std::string& archive);
    void ReplaceFont(const std::string& bytes);
    void RemoveFont();

private:
    std::filesystem::path PathOf(const std::string& archive) const;
    TempFolder root_;
};
