/*
 * Builds the changed installs that the interface tests load. A tree starts as a temporary folder
 * of links to the sample files, or copies on Windows; a test reads an archive into memory, edits
 * its entries and writes it back in place of the link. SampleArchivePath and PathOf map a name to
 * the same relative place in the sample and in the tree, so they have to stay in step with each
 * other and with kLinked.
 */
#include "interface_tree.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "client/data/archives/dat_archive.h"

namespace fs = std::filesystem;

namespace {

const char* const kLinked[] = {"client/Xint.dat", "client/Tavri.dat", "client/misc.dat", "DozurezUza.dat",
                               "fonts/LilitaOne-Regular.ttf"};

fs::path SampleArchivePath(const std::string& archive) {
    return archive == "DozurezUza.dat" ? kSampleRoot / "data" / archive : kSampleDataFolder / archive;
}

}  // namespace

// The reference points into files, so use it before an entry is added or removed.
std::vector<std::uint8_t>& ArchiveCopy::Entry(const std::string& name) {
    const auto found =
        std::find_if(files.begin(), files.end(), [&](const DatArchiveFile& f) { return f.name == name; });
    if (found == files.end()) {
        ADD_FAILURE() << "no entry " << name;
        // Static, so that the returned reference still refers to something after the call.
        static std::vector<std::uint8_t> none;
        return none;
    }
    return found->bytes;
}

void ArchiveCopy::Remove(const std::string& name) {
    std::erase_if(files, [&](const DatArchiveFile& f) { return f.name == name; });
}

void ArchiveCopy::Put(const std::string& name, std::vector<std::uint8_t> bytes) {
    // An entry that exists is replaced where it stands, which keeps the stored order; a new one
    // goes last.
    for (DatArchiveFile& file : files) {
        if (file.name == name) {
            file.bytes = std::move(bytes);
            return;
        }
    }
    files.push_back({name, std::move(bytes)});
}

ArchiveCopy ReadSampleArchive(const std::string& archive, const std::string& suffix) {
    DatArchive dat;
    std::string error;
    ArchiveCopy copy;
    if (!OpenDatArchive(dat, SampleArchivePath(archive), error)) {
        ADD_FAILURE() << error;
        return copy;
    }
    std::vector<const DatEntry*> entries;
    for (const auto& [key, entry] : dat.entries) entries.push_back(&entry);
    // The entries are held by key; sorting by offset brings back the order in which the archive
    // stores them.
    std::sort(entries.begin(), entries.end(),
              [](const DatEntry* a, const DatEntry* b) { return a->offset < b->offset; });
    for (const DatEntry* entry : entries) {
        if (!entry->name.ends_with(suffix)) continue;
        copy.files.push_back({entry->name, ReadDatEntry(dat, entry->name, error)});
    }
    return copy;
}

InterfaceTree::InterfaceTree() {
    for (const char* relative : kLinked) {
        const fs::path link = root_.path() / "data" / relative;
        fs::create_directories(link.parent_path());
#ifdef _WIN32
        // Windows lets few accounts make symbolic links: there the tree holds copies.
        fs::copy_file(kSampleRoot / "data" / relative, link);
#else
        fs::create_symlink(kSampleRoot / "data" / relative, link);
#endif
    }
}

fs::path InterfaceTree::PathOf(const std::string& archive) const {
    return archive == "DozurezUza.dat" ? root_.path() / "data" / archive : DataFolder() / archive;
}

void InterfaceTree::Replace(const std::string& archive, const ArchiveCopy& copy) {
    const fs::path path = PathOf(archive);
    // The link has to go first: writing through it would change the sample install that the other
    // tests read.
    fs::remove(path);
    std::string error;
    ASSERT_TRUE(SaveDatArchive(path, copy.files, error)) << error;
}

void InterfaceTree::Remove(const std::string& archive) {
    fs::remove(PathOf(archive));
}

void InterfaceTree::ReplaceFont(const std::string& bytes) {
    // Removed first for the same reason as in Replace. Empty bytes still leave a file behind,
    // unlike RemoveFont, and the load answers the two with different texts.
    fs::remove(FontPath());
    root_.Write("data/fonts/LilitaOne-Regular.ttf", bytes);
}

void InterfaceTree::RemoveFont() {
    fs::remove(FontPath());
}
