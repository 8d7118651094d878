// Loads arbitrary effect entries into the effect player, then starts, ages and detaches effects and checks the
// client's own effects over whatever loaded. Two ways in: with an even first byte the input is cut into
// EFFECT.EPF, EFFECT.PAL and EFFECT.FRM (lengths in bytes 1-6) and an already decoded EFFECT.TBL (the rest);
// with an odd one, triples of (entry, position, value) damage the sample effect set, so that the fuzzer starts
// from entries that fit together.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/archives/format_keys.h"
#include "client/data/archives/table_cipher.h"
#include "client/data/sprites/effect_player.h"
#include "client/data/sprites/running_effects.h"
#include "tools/datakit/effect_archive_writer.h"
#include "tools/datakit/table_cipher_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Take(std::span<const std::uint8_t>& rest, std::size_t size) {
    size = size < rest.size() ? size : rest.size();
    Bytes part(rest.begin(), rest.begin() + static_cast<std::ptrdiff_t>(size));
    rest = rest.subspan(size);
    return part;
}

// EPF, PAL, decoded TBL, FRM.
std::array<Bytes, 4> RawEntries(std::span<const std::uint8_t> input) {
    std::array<Bytes, 4> entries;
    if (input.size() < 7) return entries;
    std::span<const std::uint8_t> rest = input.subspan(7);
    entries[0] = Take(rest, std::size_t{input[1]} << 8 | input[2]);
    entries[1] = Take(rest, std::size_t{input[3]} << 8 | input[4]);
    entries[3] = Take(rest, std::size_t{input[5]} << 8 | input[6]);
    entries[2].assign(rest.begin(), rest.end());
    return entries;
}

std::array<Bytes, 4> DamagedSample(std::span<const std::uint8_t> input) {
    static const std::array<Bytes, 4> sample = [] {
        std::array<Bytes, 4> entries;
        std::string error;
        WriteEffectEntries(MakeSampleEffects(), entries[0], entries[1], entries[2], entries[3], error);
        Bytes decoded;
        DecodeTableBlocks(entries[2], kEffectKey, decoded);
        entries[2] = decoded;
        return entries;
    }();
    std::array<Bytes, 4> entries = sample;
    for (std::size_t at = 1; at + 3 <= input.size(); at += 3) {
        Bytes& entry = entries[input[at] % 4];
        if (entry.empty()) continue;
        const std::size_t position = (std::size_t{input[at + 1]} << 4 | (input[at] >> 4)) % (entry.size() + 1);
        if ((input[at] & 0x0C) == 0x0C) {
            entry.resize(position);  // cut the entry short
        } else if (position < entry.size()) {
            entry[position] = input[at + 2];
        }
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::span<const std::uint8_t> input(data, size);
    std::array<Bytes, 4> entries = (data[0] & 1) != 0 ? DamagedSample(input) : RawEntries(input);

    EffectPlayer player;
    std::string error;
    const bool loaded = LoadEffectsFromEntries(player, std::move(entries[0]), entries[1],
                                               EncodeTableBlocks(entries[2], kEffectKey), entries[3], error);
    if (!loaded && error.empty()) __builtin_trap();
    if (loaded && player.frame_palettes.size() != GetBankFrameCount(player.bank)) __builtin_trap();

    std::uint64_t imported = 0;
    std::uint64_t decoded = 0;
    VerifyImportedEffects(player, imported, decoded, error);

    // Every record the table names, started in each way and aged past its end.
    const std::uint32_t first = FirstPlayableEffectId(player);
    for (const EffectAnimation& record : player.table.animations) {
        const std::uint32_t id = record.number + 1;
        StartEffectOnEntity(player, id, id, static_cast<std::int16_t>(record.number & 0x7FFF));
        StartEffectAtCell(player, id, static_cast<std::uint16_t>(id), 3, 1);
        StartEffectAtPoint(player, first, 250, 204, 0);
    }
    DetachEntityEffects(player, first, EntityLastPlace{(first & 1) != 0, first * 0.5, -1.0});
    for (int frame = 0; frame < 8; ++frame) AdvanceEffects(player, 1u << (frame * 3));
    ReleaseEffects(player);
    return 0;
}
