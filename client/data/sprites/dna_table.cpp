/*
 * Decodes little-endian animation definitions and picks the frame that a running clock falls on.
 * ParseDnaTable fills the table in one pass, checking the remaining bytes before each read, and
 * empties it again on failure. The lookups then work on the parsed table without changing it.
 * Playback and length queries share the same rule for step durations, so the length reported is
 * the length at which a block loops.
 */
#include "client/data/sprites/dna_table.h"

#include <algorithm>

#include "common/byte_order.h"

namespace {

bool Fail(DnaTable& table, std::string& error, std::string text) {
    table.definitions.clear();
    error = std::move(text);
    return false;
}

// Counting 0 as 1 also makes the length of any non-empty block at least 1, which the modulo in
// FindDnaBlockStep depends on.
std::uint64_t EntryDuration(const DnaFrame& entry) {
    return entry.duration == 0 ? 1u : entry.duration;
}

std::uint64_t BlockLength(const std::vector<DnaFrame>& block) {
    std::uint64_t total = 0;
    for (const DnaFrame& entry : block) total += EntryDuration(entry);
    return total;
}

}  // namespace

bool ParseDnaTable(std::span<const std::uint8_t> bytes, DnaTable& table, std::string& error) {
    table.definitions.clear();
    if (bytes.size() < 4) return Fail(table, error, "MONSTER.DNA terlalu kecil.");
    const std::uint32_t count = ReadLe32(bytes.data());
    if (count == 0 || count > kDnaMaxDefinitions)
        return Fail(table, error, "Jumlah monster di MONSTER.DNA tidak valid.");

    // Every definition takes at least its head, so the bytes bound what may be reserved.
    std::size_t position = 4;
    table.definitions.reserve(std::min<std::size_t>(count, (bytes.size() - position) / kDnaDefinitionHeadSize));
    for (std::uint32_t k = 0; k < count; ++k) {
        if (bytes.size() - position < kDnaDefinitionHeadSize) {
            return Fail(table, error, "MONSTER.DNA terpotong pada definisi " + std::to_string(k) + ".");
        }
        const std::uint8_t* head = bytes.data() + position;
        DnaDefinition definition;
        // The 8-byte head holds the frame base in bytes 0-3, the block count in byte 4 and the
        // palette in bytes 6-7; byte 5 is not read.
        definition.frame_base = ReadLe32(head);
        const std::uint8_t block_count = head[4];
        definition.palette = ReadLe16(head + 6);
        position += kDnaDefinitionHeadSize;
        // The count is a single byte, so there are at most 255 blocks. With 0 the definition is
        // still stored and keeps its number, but GetDnaFrameAt returns false for it.
        definition.blocks.resize(block_count);
        for (std::vector<DnaFrame>& block : definition.blocks) {
            if (bytes.size() - position < 2) return Fail(table, error, "MONSTER.DNA terpotong pada chunk monster.");
            const std::uint16_t frames = ReadLe16(bytes.data() + position);
            position += 2;
            // Checked before the block is resized, so the entry loop needs no checks of its own: 3
            // frames need 27 bytes.
            if (frames > kDnaMaxBlockFrames || bytes.size() - position < std::size_t{frames} * kDnaFrameEntrySize) {
                return Fail(table, error, "Jumlah block animasi MONSTER.DNA tidak valid.");
            }
            block.resize(frames);
            for (DnaFrame& entry : block) {
                const std::uint8_t* p = bytes.data() + position;
                entry.frame = ReadLe16(p);
                entry.duration = ReadLe16(p + 2);
                // Of the 9 bytes of an entry, 0-3 and 6 are used; the others are stepped over.
                entry.flag = p[6];
                position += kDnaFrameEntrySize;
            }
        }
        table.definitions.push_back(std::move(definition));
    }
    return true;
}

const DnaFrame* FindDnaBlockStep(const std::vector<DnaFrame>& block, std::uint64_t time_ms) {
    if (block.empty()) return nullptr;
    // With steps of 100, 0 and 50 ms the block lasts 151 ms. At 251 ms, t is 100: the first step
    // takes all of it, and the remaining 0 falls on the second.
    std::uint64_t t = time_ms % BlockLength(block);
    for (const DnaFrame& entry : block) {
        const std::uint64_t duration = EntryDuration(entry);
        if (t < duration) return &entry;
        t -= duration;
    }
    // Since t starts below the sum of the durations, the loop has already returned by here; this
    // only gives the function a result on every path.
    return &block.back();
}

bool GetDnaFrameAt(const DnaTable& table, std::uint64_t definition, std::uint64_t block, std::uint64_t time_ms,
                   std::uint64_t& frame, std::uint16_t& palette, std::uint8_t& flag) {
    if (definition >= table.definitions.size()) return false;
    const DnaDefinition& d = table.definitions[definition];
    if (d.blocks.empty()) return false;
    // Block 0 may be empty itself; FindDnaBlockStep then gives null, and the call fails with the
    // output arguments untouched.
    if (block >= d.blocks.size() || d.blocks[block].empty()) block = 0;
    const DnaFrame* chosen = FindDnaBlockStep(d.blocks[block], time_ms);
    if (chosen == nullptr) return false;
    // Added in 64 bits: base 65530 plus frame 10 is 65540.
    frame = std::uint64_t{d.frame_base} + chosen->frame;
    palette = d.palette;
    flag = chosen->flag;
    return true;
}

std::uint64_t GetDnaAnimationLength(const DnaTable& table, std::uint64_t definition, std::uint64_t block) {
    if (definition >= table.definitions.size()) return 0;
    const DnaDefinition& d = table.definitions[definition];
    // An existing but empty block also gives 0, so callers can't tell it from a missing one.
    return block < d.blocks.size() ? BlockLength(d.blocks[block]) : 0;
}
