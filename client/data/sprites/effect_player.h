// The spell and hit effects of efx.dat: the frame bank with its palettes, the palette of every frame, the effect
// table, the textures the renderer made of effect frames, and the effects running now. The entry function owns
// one for the whole run; the protocol session points to it so that server packets can start effects.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "client/data/sprites/effect_table.h"
#include "client/data/sprites/sprite_bank.h"
#include "client/data/sprites/texture_store.h"

enum class EffectAnchor : std::uint32_t { Point = 0, Entity = 1, Cell = 2 };

struct RunningEffect {
    std::uint32_t definition = 0;  // the effect table record's number: effect id - 1
    std::uint64_t elapsed_ms = 0;
    std::uint64_t duration_ms = 0;  // 0 plays the lanes once
    bool timed = false;
    EffectAnchor anchor = EffectAnchor::Point;
    std::uint32_t entity_id = 0;  // Entity anchors only
    std::uint16_t cell_x = 0;     // Cell anchors only
    std::uint16_t cell_y = 0;
    std::int32_t point_x = 0;  // Point anchors: a point of the logical screen
    std::int32_t point_y = 0;
};

// What a new start of an effect replaces: a running effect of the same record at the same anchor. A cell anchor
// is its entity id when it has one, else its cell; an entity anchor its entity id; a point anchor its point.
struct RunningEffectKey {
    std::uint32_t definition = 0;
    EffectAnchor anchor = EffectAnchor::Point;
    std::uint32_t entity_id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const RunningEffectKey&) const = default;
};

struct RunningEffectKeyHash {
    std::size_t operator()(const RunningEffectKey& key) const noexcept;
};

// The spells and hits of the view, a few hundred in the busiest fight. Only a server that starts long effects at
// ever new places reaches this bound; then the oldest eighth of the running effects ends at once, so that shifting
// the list is paid once per 256 starts.
inline constexpr std::size_t kMaxRunningEffects = 2048;

struct EffectPlayer {
    SpriteBank bank;                            // EFFECT.EPF with the palettes of EFFECT.PAL
    EffectTable table;                          // EFFECT.TBL
    std::vector<std::uint32_t> frame_palettes;  // EFFECT.FRM: one palette per frame of the bank
    // Effect id - 1 -> position of the first record with that number, so that per-frame look-ups stay cheap.
    std::unordered_map<std::uint32_t, std::size_t> definition_index;
    // Per record: the position of the next record with the same number, or kNoNextDefinition. A table may repeat a
    // number, and every record with it draws.
    std::vector<std::size_t> next_definition;
    SpriteTextureCache frame_textures;   // key: frame | palette << 32; made by the renderer
    std::vector<RunningEffect> running;  // in start order; changed through running_effects.h
    // How many running effects each key and each entity has, so that a start and an entity's departure walk the
    // list only when there is something to replace or to move. `counted_effects` is how many effects the counts
    // describe; a list of another size has them counted afresh.
    std::unordered_map<RunningEffectKey, std::uint32_t, RunningEffectKeyHash> running_keys;
    std::unordered_map<std::uint32_t, std::uint32_t> running_on_entities;
    std::size_t counted_effects = 0;

    EffectPlayer() = default;
    EffectPlayer(const EffectPlayer&) = delete;
    EffectPlayer& operator=(const EffectPlayer&) = delete;
    EffectPlayer(EffectPlayer&&) = default;
    EffectPlayer& operator=(EffectPlayer&&) = default;
};

inline constexpr std::size_t kNoNextDefinition = static_cast<std::size_t>(-1);

inline constexpr const char* kEffectArchiveName = "efx.dat";
inline constexpr const char* kEffectFramesEntry = "EFFECT.EPF";
inline constexpr const char* kEffectPalettesEntry = "EFFECT.PAL";
inline constexpr const char* kEffectTableEntry = "EFFECT.TBL";
inline constexpr const char* kEffectFramePalettesEntry = "EFFECT.FRM";
// Morvent's own effects are records 0..254; the client's additions start at 255.
inline constexpr std::uint32_t kFirstImportedEffect = 255;

// Empties a fresh player; it holds no textures afterwards.
void InitEffectPlayer(EffectPlayer& player);

// Loads efx.dat of the folder, replacing bank, palettes and table; every running effect and texture goes first.
// False with the error of the archive, or "EFFECT.PAL: ", "EFFECT.EPF: " or "EFFECT.TBL: " before the reader's
// error, or "EFFECT.FRM tidak cocok dengan jumlah frame EFFECT.EPF.".
bool LoadEffects(EffectPlayer& player, const std::filesystem::path& folder, std::string& error);

// The same from the four entries' bytes (LoadEffects after reading the archive).
bool LoadEffectsFromEntries(EffectPlayer& player, std::vector<std::uint8_t> epf, std::span<const std::uint8_t> pal,
                            std::span<const std::uint8_t> table, std::span<const std::uint8_t> frame_palettes,
                            std::string& error);

// EFFECT.FRM: a 32-bit count that must equal the bank's frame count, then one 32-bit palette per frame; bytes
// after them are ignored. False for a file that does not match.
bool ParseEffectFramePalettes(std::span<const std::uint8_t> bytes, std::uint64_t frame_count,
                              std::vector<std::uint32_t>& palettes);

// Destroys every frame texture and empties the texture cache, the running effects and the frame palettes; bank and
// table stay. Must run while the renderer that made the textures exists.
void ClearEffects(EffectPlayer& player);
// ClearEffects, then frees bank, table and every list.
void ReleaseEffects(EffectPlayer& player);
// Forgets every running effect (the textures stay).
void ClearActiveEffects(EffectPlayer& player);

// ClearEffects, then the bank, table and frame palettes of `loaded` (a player that LoadEffects filled without a
// renderer) replace the player's. `loaded` is left empty.
void TakeEffects(EffectPlayer& player, EffectPlayer& loaded);

// Rebuilds the look-up of records by number (the first record and the chain of repeats); the loader does it, and
// whoever replaces the table otherwise.
void IndexEffectDefinitions(EffectPlayer& player);

// The record an effect id (1-based) names: the first with number id - 1; nullptr for 0 or none.
const EffectAnimation* FindEffectDefinition(const EffectPlayer& player, std::uint32_t effect_id);

// Index + 1 of the first record with a frame in either lane; 0 when there is none.
std::uint32_t FirstPlayableEffectId(const EffectPlayer& player);
std::uint64_t GetEffectCount(const EffectPlayer& player);

// Checks the client's own effects (records from 255 on): every frame they name must exist and decode with its
// palette. Counts the checked effects and the frames decoded (each frame once). False with "Effect references a
// missing sprite." or the decoder's error; false without an error when either count stays 0.
bool VerifyImportedEffects(const EffectPlayer& player, std::uint64_t& imported, std::uint64_t& decoded,
                           std::string& error);
