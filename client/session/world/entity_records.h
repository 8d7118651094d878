// The records of what the map server shows around the player: characters (players and character-like NPCs),
// creatures and items lying on the ground, with the kinds that ids and weapon values stand for.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>

// Entity ids are the server's unsigned 32-bit ids; the range tells what kind of thing an id names.
inline constexpr std::uint32_t kFirstCreatureId = 0x3FFFFFFF;
inline constexpr std::uint32_t kLastCreatureId = 0xBFFFFFFF;
inline constexpr std::uint32_t kFirstNpcId = 0xC0000000;
inline constexpr std::uint32_t kLastNpcId = 0xFFFFFFFE;

enum class EntityIdRange : std::uint8_t { None, Player, Creature, Npc };

// 0 is no entity; 0xFFFFFFFF lies in no range of its own and counts as a player id, as the character packet does.
constexpr EntityIdRange GetEntityIdRange(std::uint32_t id) {
    if (id == 0) return EntityIdRange::None;
    if (id < kFirstCreatureId || id == 0xFFFFFFFF) return EntityIdRange::Player;
    if (id <= kLastCreatureId) return EntityIdRange::Creature;
    return EntityIdRange::Npc;
}

constexpr bool IsNpcId(std::uint32_t id) {
    return id >= kFirstNpcId && id <= kLastNpcId;
}

// What the world reports for an id (GetEntityKind): the entity that holds it, not only its range.
enum class EntityKind : std::uint8_t { None = 0, Character = 1, Creature = 2, GroundItem = 3 };

enum class WeaponKind : std::int32_t { None = 0, Sword = 1, Spear = 2, Bow = 3, Fan = 4 };

struct WeaponLook {
    WeaponKind kind = WeaponKind::None;
    std::int32_t number = 0;
};

// The 16-bit weapon value of the appearance records: 0xFFFF none, then ranges of 10000 per kind.
constexpr WeaponLook DecodeWeaponValue(std::uint16_t value) {
    if (value == 0xFFFF) return {WeaponKind::None, 0};
    if (value >= 30000) return {WeaponKind::Fan, value - 30000};
    if (value >= 20000) return {WeaponKind::Bow, value - 20000};
    if (value < 10000) return {WeaponKind::Sword, value};
    return {WeaponKind::Spear, value - 10000};
}

// "none", "sword", "spear", "bow", "fan"; the number itself for a kind outside them.
std::string WeaponKindWord(WeaponKind kind);

// One step of a character's movement track; it covers the times start <= t < start + duration.
struct MovementSegment {
    std::int32_t from_x = 0;
    std::int32_t from_y = 0;
    std::int32_t to_x = 0;
    std::int32_t to_y = 0;
    std::uint8_t direction = 0;
    std::uint64_t start_ms = 0;  // world clock
    std::uint64_t duration_ms = 0;
};

// What an entity is doing (1 is a swing). The animation state and the extra value belong to the renderer; the
// world only zeroes them when an action starts and when an entity is parked or starts dying.
struct CharacterAction {
    std::uint8_t code = 0;
    std::array<std::uint8_t, 7> animation_state{};
    std::uint64_t start_ms = 0;  // world clock
    std::uint32_t duration_ms = 0;
    std::uint32_t extra = 0;
};

// How a character looks; the local character and the others share the record.
// The states of CharacterLook::state that change how a character walks or looks.
inline constexpr std::uint8_t kStateHidden = 2;
inline constexpr std::uint8_t kStateRiding = 3;
inline constexpr std::uint8_t kStateDisguised = 4;
// A riding character's step, and how long past the end of its last step a character still counts as walking.
inline constexpr std::uint64_t kRidingStepMs = 160;
inline constexpr std::uint64_t kWalkGraceMs = 100;

struct CharacterLook {
    std::int32_t armour = 0;
    std::int32_t armour_colour = 0;
    std::int32_t face = 0;
    std::int32_t hair_colour = 0;
    std::uint8_t state = 0;           // 2 hidden, 3 riding, 4 disguised; 1, 5 and 255 change blocking
    std::uint8_t name_colour = 0;     // sent before the name
    std::uint16_t disguise_look = 0;  // the disguise (state 4) or the mount
    std::uint8_t disguise_colour = 0;
    bool mount_active = false;  // the mount comes from the mount extension
    WeaponKind weapon_kind = WeaponKind::None;
    std::int32_t weapon_number = 0;
    std::int32_t weapon_colour = 0;
    std::int32_t shield = -1;
    std::int32_t shield_colour = 0;
    std::int32_t crown_look = -1;
    std::int32_t crown_colour = 0;
    std::int32_t mantle_look = -1;
    std::int32_t mantle_colour = 0;
};

inline constexpr std::size_t kStepIntervalRing = 5;

struct CharacterEntity {
    std::uint32_t id = 0;
    std::int32_t x = 0;  // the cell it stands on, or walks to
    std::int32_t y = 0;
    std::uint8_t direction = 2;  // 0 up, 1 right, 2 down, 3 left
    std::string name;
    bool name_present = false;
    CharacterLook appearance;

    // Movement (by walk packets of the server).
    std::int32_t previous_x = 0;  // start cell of the last step; equal to the cell when it has not stepped
    std::int32_t previous_y = 0;
    std::uint64_t last_step_ms = 0;  // world clock at the last walk packet
    std::uint64_t walk_count = 0;
    std::uint64_t stop_ms = 0;  // world clock when a walk began a new run of steps
    std::uint64_t step_ms = 400;
    std::array<std::uint64_t, kStepIntervalRing> step_intervals{};
    std::uint8_t interval_count = 0;
    std::uint8_t interval_next = 0;
    std::deque<MovementSegment> segments;  // oldest first
    std::int32_t pending_facing = -1;      // taken when the queued movement ends

    CharacterAction action;
};

CharacterEntity ConstructCharacterEntity();

// The queued step that covers time t (world clock ms), or null.
const MovementSegment* FindMovementSegment(const CharacterEntity& character, std::uint64_t t);

struct CreatureEntity {
    std::uint32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t look = 0;  // the spawn value minus 0x8000
    std::uint8_t colour = 0;
    std::uint8_t direction = 0;
    bool moving = false;  // a step from the previous cell is under way
    std::int32_t previous_x = 0;
    std::int32_t previous_y = 0;
    std::uint64_t move_start_ms = 0;  // world clock at the last step
    CharacterAction action;
    bool dying = false;  // the death fade runs; updates are ignored
    std::uint64_t death_start_ms = 0;
    std::string name;
};

struct GroundItemEntity {
    std::uint32_t id = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::uint16_t look = 0;
    std::uint8_t colour = 0;
};
