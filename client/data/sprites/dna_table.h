// Animation definitions (`.DNA`): creatures, mounts, weapon motions, armour overlays and costume effects. Each
// definition names a first frame in its sprite bank, a palette and animation blocks of timed frames.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

struct DnaFrame {
    std::uint16_t frame = 0;     // added to the definition's frame base
    std::uint16_t duration = 0;  // milliseconds; 0 counts as 1
    std::uint8_t flag = 0;       // handed to the caller with the frame (the renderer reads translucency from it)
};

struct DnaDefinition {
    std::uint32_t frame_base = 0;
    std::uint16_t palette = 0;
    std::vector<std::vector<DnaFrame>> blocks;  // numbered from 0; a block may be empty
};

struct DnaTable {
    std::vector<DnaDefinition> definitions;  // numbered from 0, in file order
};

inline constexpr std::uint32_t kDnaMaxDefinitions = 100000;
inline constexpr std::uint16_t kDnaMaxBlockFrames = 4096;
inline constexpr std::size_t kDnaDefinitionHeadSize = 8;
inline constexpr std::size_t kDnaFrameEntrySize = 9;

// Replaces the table's contents; on failure the table is empty. The messages name MONSTER.DNA whatever file is
// read; loaders put the entry's own name before them where it matters.
bool ParseDnaTable(std::span<const std::uint8_t> bytes, DnaTable& table, std::string& error);

// The frame to show at `time_ms` of a free-running clock; the block loops. A block that does not exist or is
// empty falls back to block 0. The frame is the definition's base plus the entry's frame, without 16-bit wrap.
bool GetDnaFrameAt(const DnaTable& table, std::uint64_t definition, std::uint64_t block, std::uint64_t time_ms,
                   std::uint64_t& frame, std::uint16_t& palette, std::uint8_t& flag);

// The step of a block that `time_ms` falls on, the block looping (0 ms steps count as 1 ms); none for an empty
// block.
const DnaFrame* FindDnaBlockStep(const std::vector<DnaFrame>& block, std::uint64_t time_ms);

// Sum of the block's durations (0 counting as 1); 0 when the definition or the block does not exist. Unlike
// GetDnaFrameAt there is no fallback to block 0: callers use it to tell whether a block is there at all.
std::uint64_t GetDnaAnimationLength(const DnaTable& table, std::uint64_t definition, std::uint64_t block);

inline std::uint64_t GetDnaDefinitionCount(const DnaTable& table) {
    return table.definitions.size();
}
