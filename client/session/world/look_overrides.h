// A character's look and the pieces that extend it: the appearance record of the character and appearance
// packets, the salon face and hair colour, crowns, mantles, armour looks above the classic range and mounts. The
// local character's look lives in the world state; the others' in their entity records or parked copies.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>

#include "client/data/world/world_hd_assets.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/world_state.h"

struct UiState;

inline constexpr std::int32_t kMaxSalonFace = 38;
inline constexpr std::int32_t kMaxSalonHairColour = 173;

// Reads the appearance record whose entity id lies at `id_offset` and whose state byte lies at `state_offset` into
// `record`. A disguise (state 4) carries only its look and colour; the other fields keep the record's values.
// False when the payload is too short or a disguise value lies below 0x8000.
bool ParseAppearanceRecord(std::span<const std::uint8_t> payload, std::size_t id_offset, std::size_t state_offset,
                           CharacterEntity& record);
// One "[Appearance <tag>] id=..." line on the standard output stream.
void LogAppearanceRecord(const std::string& tag, const CharacterEntity& record);

// The local character's look. Looks and colours below 1 become 0; weapon kind and shield are taken as they are;
// a state other than riding (3) ends an extension mount.
void SetLocalAppearance(WorldState& world, std::int32_t armour, std::int32_t armour_colour, std::int32_t face,
                        std::int32_t hair_colour, std::int32_t facing, std::uint8_t state, WeaponKind weapon_kind,
                        std::int32_t weapon_number, std::int32_t weapon_colour, std::int32_t shield,
                        std::int32_t shield_colour, std::uint16_t disguise_look, std::uint8_t disguise_colour);
// The same from an appearance record; the facing stays.
void ApplyLocalAppearanceRecord(WorldState& world, const CharacterEntity& record);
void SetLocalWeaponLook(WorldState& world, WeaponKind kind, std::int32_t number, std::int32_t colour);
// The kind of a weapon look number as the look options give it: from 30000 a fan, from 20000 a bow, from 10000 a
// spear, from 0 a sword; a negative look is no weapon.
WeaponKind WeaponKindOfLook(int look);
void SetLocalArmorLook(WorldState& world, std::int32_t look);
void SetLocalArmorColor(WorldState& world, std::int32_t colour);  // below 0 becomes 0
std::int32_t GetLocalArmorLook(const WorldState& world);
std::int32_t GetLocalArmorColor(const WorldState& world);
std::int32_t GetLocalFace(const WorldState& world);
std::int32_t GetLocalHairColor(const WorldState& world);
std::uint8_t GetLocalState(const WorldState& world);
std::uint16_t GetLocalDisguiseLook(const WorldState& world);
std::uint8_t GetLocalDisguiseColor(const WorldState& world);
bool IsLocalMountExtended(const WorldState& world);
std::int32_t GetLocalCrownLook(const WorldState& world);

// The asset limits the setters check.
std::uint64_t GetArmorLookCount(const WorldState& world);
std::uint64_t GetClassicCrownCount(const WorldState& world);

// Armour looks must lie below the number of armour looks. The local character, else the character with the id,
// else its parked copy.
bool SetArmorLook(WorldState& world, std::uint32_t id, bool local, std::int32_t look, std::int32_t colour);
// When the interface shows the profile of that id, its character is drawn with the armour look.
void ShowProfileArmorLook(UiState& ui, std::uint32_t id, std::int32_t look, std::int32_t colour);

// (-1, -1) removes the id's salon look; a new id is refused once 4096 are stored.
bool SetSalonLook(WorldState& world, std::uint32_t id, bool local, std::int32_t face, std::int32_t hair_colour);
std::pair<std::int32_t, std::int32_t> GetSalonLook(const WorldState& world, std::uint32_t id);

// -1, a classic crown, or an HD crown (1000..1515) once the crown HD bank is loaded.
bool IsCrownLookValid(const WorldState& world, std::int32_t look);
bool SetCrownLook(WorldState& world, std::uint32_t id, bool local, std::int32_t look, std::int32_t colour);
std::pair<std::int32_t, std::int32_t> GetCrownLook(const WorldState& world, std::uint32_t id);
// -1, or 1000..1162 once the mantle HD bank is loaded.
bool IsValidMantleLook(const WorldState& world, std::int32_t look);
bool SetMantleLook(WorldState& world, std::uint32_t id, bool local, std::int32_t look, std::int32_t colour);
std::pair<std::int32_t, std::int32_t> GetMantleLook(const WorldState& world, std::uint32_t id);

// The mount that the mount extension names (drawn from the disguise look and colour).
bool SetCharacterMount(WorldState& world, std::uint32_t id, bool local, bool active, std::uint16_t look,
                       std::uint8_t colour);
