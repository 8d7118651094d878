/*
 * Reads an entry only if its indexed size is within a limit, or reads just its beginning. Both
 * look the entry up by lower-case name and leave the file access to ReadDatEntry.
 */
#include "client/data/archives/bounded_entry.h"

#include <algorithm>
#include <string>

#include "common/ascii_case.h"

BoundedEntryRead ReadBoundedDatEntry(const DatArchive& archive, std::string_view name, std::uint64_t limit,
                                     std::vector<std::uint8_t>& out) {
    out.clear();
    const auto it = archive.entries.find(LowerAscii(name));
    if (it == archive.entries.end()) return BoundedEntryRead::Missing;
    if (it->second.size > limit) return BoundedEntryRead::TooLarge;
    // Answered before reading, because an empty result from ReadDatEntry is taken as failure
    // below.
    if (it->second.size == 0) return BoundedEntryRead::Ok;
    std::string error;
    out = ReadDatEntry(archive, name, error);
    return out.empty() ? BoundedEntryRead::Failed : BoundedEntryRead::Ok;
}

std::vector<std::uint8_t> ReadDatEntryHead(const DatArchive& archive, std::string_view name, std::uint32_t count) {
    const auto it = archive.entries.find(LowerAscii(name));
    if (it == archive.entries.end()) return {};
    // A view of the same archive in which the entry ends after `count` bytes.
    DatArchive head;
    head.path = archive.path;
    // ReadDatEntry checks the entry's range against this size, so the real one must be carried
    // over.
    head.file_size = archive.file_size;
    DatEntry entry = it->second;
    entry.size = std::min(entry.size, count);
    head.entries.emplace(it->first, std::move(entry));
    std::string error;
    return ReadDatEntry(head, name, error);
}
