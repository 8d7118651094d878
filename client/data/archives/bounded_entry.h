// Reading archive entries whose readers accept only so many bytes. The archive's index tells an entry's size, so
// an oversized entry is refused before anything is allocated for it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "client/data/archives/dat_archive.h"

enum class BoundedEntryRead { Ok, Missing, TooLarge, Failed };

// `out` holds the entry's bytes only with Ok (an empty entry reads as Ok with no bytes).
BoundedEntryRead ReadBoundedDatEntry(const DatArchive& archive, std::string_view name, std::uint64_t limit,
                                     std::vector<std::uint8_t>& out);

// The first `count` bytes of an entry (all of a shorter one); empty when it is missing or cannot be read.
std::vector<std::uint8_t> ReadDatEntryHead(const DatArchive& archive, std::string_view name, std::uint32_t count);
