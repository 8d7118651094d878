/*
 * Loads spell and hit effects from an archive, looks their records up by id and test-decodes the
 * added ones. LoadEffects reads four entries and hands their bytes to LoadEffectsFromEntries,
 * which builds the bank, matches the frame palettes against it and parses the table last. The
 * index holds positions in the record list, so a changed table needs IndexEffectDefinitions again.
 * ClearEffects destroys the textures and therefore has to run before a player that holds some goes
 * through InitEffectPlayer.
 */
#include "client/data/sprites/effect_player.h"

#include <unordered_set>
#include <utility>

#include "client/data/archives/dat_archive.h"
#include "client/data/sprites/palette.h"
#include "common/byte_order.h"

namespace {

constexpr const char* kFrameCountMismatch = "EFFECT.FRM tidak cocok dengan jumlah frame EFFECT.EPF.";
constexpr const char* kMissingSprite = "Effect references a missing sprite.";

// An entry the archive holds with no bytes leaves the reader's error empty; the load still has to say why.
std::vector<std::uint8_t> ReadEffectEntry(const DatArchive& archive, const char* name, std::string& error) {
    // Text left from an earlier call would look like the reader's own message below and hide an
    // empty entry.
    error.clear();
    std::vector<std::uint8_t> bytes = ReadDatEntry(archive, name, error);
    if (bytes.empty() && error.empty()) error = std::string("File ") + name + " kosong.";
    return bytes;
}

// Counts lane entries, including those with a negative sprite_frame that only take up time.
bool HasFrames(const EffectAnimation& record) {
    return !record.overlay_frames.empty() || !record.scene_frames.empty();
}

}  // namespace

std::size_t RunningEffectKeyHash::operator()(const RunningEffectKey& key) const noexcept {
    const auto mix = [](std::uint64_t hash, std::uint64_t value) {
        hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
        return hash;
    };
    std::uint64_t hash = mix(key.definition, static_cast<std::uint64_t>(key.anchor) << 32 | key.entity_id);
    // The casts to 32 bits come before the widening: a y of -1 would otherwise extend its sign
    // over the upper half and wipe out x.
    hash = mix(hash,
               static_cast<std::uint64_t>(static_cast<std::uint32_t>(key.x)) << 32 | static_cast<std::uint32_t>(key.y));
    return static_cast<std::size_t>(hash);
}

// The texture cache is overwritten, not destroyed, so a player with live textures must pass
// ClearEffects first.
void InitEffectPlayer(EffectPlayer& player) {
    InitSpriteBank(player.bank);
    player.table = EffectTable{};
    player.frame_palettes.clear();
    player.definition_index.clear();
    player.next_definition.clear();
    player.frame_textures = SpriteTextureCache{};
    ClearActiveEffects(player);
}

bool LoadEffects(EffectPlayer& player, const std::filesystem::path& folder, std::string& error) {
    ClearEffects(player);
    DatArchive archive;
    if (!OpenDatArchive(archive, folder / kEffectArchiveName, error)) return false;
    // Not const, because the bank takes these bytes over by move; the other three entries are only
    // lent for the call.
    std::vector<std::uint8_t> epf = ReadEffectEntry(archive, kEffectFramesEntry, error);
    if (epf.empty()) return false;
    const std::vector<std::uint8_t> pal = ReadEffectEntry(archive, kEffectPalettesEntry, error);
    if (pal.empty()) return false;
    const std::vector<std::uint8_t> table = ReadEffectEntry(archive, kEffectTableEntry, error);
    if (table.empty()) return false;
    const std::vector<std::uint8_t> frame_palettes = ReadEffectEntry(archive, kEffectFramePalettesEntry, error);
    if (frame_palettes.empty()) return false;
    return LoadEffectsFromEntries(player, std::move(epf), pal, table, frame_palettes, error);
}

bool LoadEffectsFromEntries(EffectPlayer& player, std::vector<std::uint8_t> epf, std::span<const std::uint8_t> pal,
                            std::span<const std::uint8_t> table, std::span<const std::uint8_t> frame_palettes,
                            std::string& error) {
    // Repeats the clearing of LoadEffects, since this function can also be called on its own.
    ClearEffects(player);
    std::vector<Palette> palettes;
    if (!ParsePaletteFile(pal, palettes, error)) {
        error = "EFFECT.PAL: " + error;
        return false;
    }
    if (!BuildSpriteBank(player.bank, std::move(epf), std::move(palettes), {}, error, {})) {
        error = "EFFECT.EPF: " + error;
        return false;
    }
    // Needs the bank built above, whose frame count the list must match exactly.
    if (!ParseEffectFramePalettes(frame_palettes, GetBankFrameCount(player.bank), player.frame_palettes)) {
        error = kFrameCountMismatch;
        return false;
    }
    if (!ParseEffectTable(table, player.table, error)) {
        error = "EFFECT.TBL: " + error;
        // The failed parse has emptied the table, so positions indexed from the previous one would
        // name records that are gone.
        IndexEffectDefinitions(player);
        return false;
    }
    IndexEffectDefinitions(player);
    return true;
}

bool ParseEffectFramePalettes(std::span<const std::uint8_t> bytes, std::uint64_t frame_count,
                              std::vector<std::uint32_t>& palettes) {
    palettes.clear();
    if (bytes.size() < 4) return false;
    const std::uint64_t count = ReadLe32(bytes.data());
    // Dividing the bytes left avoids a product that could overflow. A count of 3 needs 16 bytes:
    // with 15, (15 - 4) / 4 gives 2 and the list is refused.
    if (count != frame_count || (bytes.size() - 4) / 4 < count) return false;
    palettes.resize(static_cast<std::size_t>(count));
    for (std::size_t i = 0; i < palettes.size(); ++i) palettes[i] = ReadLe32(bytes.data() + 4 + 4 * i);
    return true;
}

// The list and its counts are emptied together, so that counted_effects still agrees with the size
// of the list.
void ClearActiveEffects(EffectPlayer& player) {
    player.running.clear();
    player.running_keys.clear();
    player.running_on_entities.clear();
    player.counted_effects = 0;
}

void ClearEffects(EffectPlayer& player) {
    // Must come before the cache is replaced, while it still holds the textures to destroy.
    DestroyTextures(player.frame_textures);
    player.frame_textures = SpriteTextureCache{};
    ClearActiveEffects(player);
    player.frame_palettes.clear();
}

// The index and the repeat chain move along with the table they describe, so no new indexing is
// needed. The two players must be different objects, as the first step clears `player`.
void TakeEffects(EffectPlayer& player, EffectPlayer& loaded) {
    ClearEffects(player);
    player.bank = std::move(loaded.bank);
    player.table = std::move(loaded.table);
    player.frame_palettes = std::move(loaded.frame_palettes);
    player.definition_index = std::move(loaded.definition_index);
    player.next_definition = std::move(loaded.next_definition);
    // Moved-from containers have no guaranteed content; the assignment makes them truly empty.
    loaded = EffectPlayer{};
}

void ReleaseEffects(EffectPlayer& player) {
    ClearEffects(player);
    // clear() keeps a vector's memory; these calls ask for it to be given back.
    player.running.shrink_to_fit();
    player.frame_palettes.shrink_to_fit();
    InitEffectPlayer(player);
}

// Numbers 7, 3, 7 give the index 7 -> 0 and 3 -> 1, and the chain 2, none, none: from record 0 a
// caller goes on to record 2.
void IndexEffectDefinitions(EffectPlayer& player) {
    player.definition_index.clear();
    const auto& records = player.table.animations;
    player.next_definition.assign(records.size(), kNoNextDefinition);
    // The latest position seen for each number, which is the end of its chain.
    std::unordered_map<std::uint32_t, std::size_t> last;
    for (std::size_t position = 0; position < records.size(); ++position) {
        const std::uint32_t number = records[position].number;
        // try_emplace leaves an existing entry alone, so the first record with a number stays the
        // one found.
        player.definition_index.try_emplace(number, position);
        auto [previous, added] = last.try_emplace(number, position);
        if (!added) {
            player.next_definition[previous->second] = position;
            previous->second = position;
        }
    }
}

const EffectAnimation* FindEffectDefinition(const EffectPlayer& player, std::uint32_t effect_id) {
    if (effect_id == 0) return nullptr;
    const auto& records = player.table.animations;
    const auto indexed = player.definition_index.find(effect_id - 1);
    // The position is used only if it is in range and its record still has the wanted number;
    // otherwise the search below decides. An id without a record takes that slower way too.
    if (indexed != player.definition_index.end() && indexed->second < records.size() &&
        records[indexed->second].number == effect_id - 1) {
        return &records[indexed->second];
    }
    // A table changed since it was indexed is still searched, only slower.
    return FindEffectAnimation(player.table, effect_id);
}

std::uint32_t FirstPlayableEffectId(const EffectPlayer& player) {
    for (const EffectAnimation& record : player.table.animations) {
        // The id is built from the record's number, not its position, and 0 stays free to mean
        // none.
        if (HasFrames(record)) return record.number + 1;
    }
    return 0;
}

std::uint64_t GetEffectCount(const EffectPlayer& player) {
    return player.table.animations.size();
}

bool VerifyImportedEffects(const EffectPlayer& player, std::uint64_t& imported, std::uint64_t& decoded,
                           std::string& error) {
    imported = 0;
    decoded = 0;
    std::unordered_set<std::uint64_t> seen;
    ArgbImage picture;
    for (const EffectAnimation& record : player.table.animations) {
        if (record.number < kFirstImportedEffect) continue;
        ++imported;
        for (const auto* lane : {&record.overlay_frames, &record.scene_frames}) {
            for (const EffectFrame& step : *lane) {
                if (step.sprite_frame < 0) continue;
                const auto frame = static_cast<std::uint64_t>(step.sprite_frame);
                // Both bounds are needed: ClearEffects empties the frame palettes but leaves the
                // bank.
                if (frame >= GetBankFrameCount(player.bank) || frame >= player.frame_palettes.size()) {
                    error = kMissingSprite;
                    return false;
                }
                // The palette belongs to the frame, so a second decode of the same frame could
                // show nothing new.
                if (!seen.insert(frame).second) continue;
                if (!DecodeBankFrame(player.bank, frame, player.frame_palettes[frame], 0, 0, picture, error)) {
                    return false;
                }
                ++decoded;
            }
        }
    }
    return imported > 0 && decoded > 0;
}
