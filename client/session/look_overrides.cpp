/*
 * Decodes the appearance part of a packet into a character record, and stores and reads back looks
 * in the world state. The armour, crown, mantle and mount setters write either to world.local or
 * to the character found by id, and return false when a look is refused or no such character is
 * held. Salon looks live in their own table, where key 0 stands for the local character. Local
 * setters for crown, mantle and salon look also store the id they were given, and the matching
 * getters use it to recognise the local character. A look of -1 means none for crown, mantle and
 * shield.
 */
#include "client/session/look_overrides.h"

#include <algorithm>
#include <cstdio>

#include "client/data/world_view.h"
#include "client/session/entity_model.h"
#include "client/session/payload_io.h"
#include "client/ui/ui_state.h"

namespace {

constexpr std::uint8_t kStateRiding = 3;
constexpr std::uint8_t kStateDisguised = 4;
// A disguise look travels with this base added: 0x8005 in the packet is look 5, and a value below
// the base is refused.
constexpr std::uint16_t kDisguiseBase = 0x8000;
constexpr std::uint8_t kNoShield = 255;

std::int32_t AtLeastZero(std::int32_t value) {
    return value < 1 ? 0 : value;
}

// The record to change for an id: the character in the view, else its parked copy.
CharacterEntity* FindCharacterOrParked(WorldState& world, std::uint32_t id) {
    // When an id has both a character in the view and a parked copy, only the one in the view is
    // changed.
    if (CharacterEntity* character = FindCharacter(world, id)) return character;
    auto parked = world.parked_characters.find(id);
    return parked == world.parked_characters.end() ? nullptr : &parked->second;
}

const CharacterEntity* FindCharacterOrParked(const WorldState& world, std::uint32_t id) {
    if (const CharacterEntity* character = FindCharacter(world, id)) return character;
    auto parked = world.parked_characters.find(id);
    return parked == world.parked_characters.end() ? nullptr : &parked->second;
}

}  // namespace

// Reads the fields into local variables and writes `record` only once the whole layout has been
// read, so a false return leaves the caller's record as it was. The id and the state have
// independent offsets, so each is reached by its own reader from the start of the payload; the
// look fields follow the state byte directly.
bool ParseAppearanceRecord(std::span<const std::uint8_t> payload, std::size_t id_offset, std::size_t state_offset,
                           CharacterEntity& record) {
    PayloadReader id_reader = MakePayloadReader(payload);
    std::uint32_t id = 0;
    if (!SkipBytes(id_reader, id_offset) || !ReadU32(id_reader, id)) return false;

    PayloadReader reader = MakePayloadReader(payload);
    std::uint8_t state = 0;
    if (!SkipBytes(reader, state_offset) || !ReadU8(reader, state)) return false;
    // The disguised layout has just a 16-bit look and a colour after the state. Face, hair,
    // armour, weapon and shield are not written here, so the record keeps what it held for them.
    if (state == kStateDisguised) {
        std::uint16_t disguise = 0;
        std::uint8_t colour = 0;
        if (!ReadU16(reader, disguise) || !ReadU8(reader, colour)) return false;
        if (disguise < kDisguiseBase) return false;
        record.id = id;
        record.state = state;
        record.disguise_look = static_cast<std::uint16_t>(disguise - kDisguiseBase);
        record.disguise_colour = colour;
        return true;
    }

    std::uint8_t face = 0;
    std::uint8_t hair_colour = 0;
    std::uint8_t armour = 0;
    std::uint8_t armour_colour = 0;
    std::uint16_t weapon = 0;
    std::uint8_t weapon_colour = 0;
    std::uint8_t shield = 0;
    std::uint8_t shield_colour = 0;
    if (!ReadU8(reader, face) || !ReadU8(reader, hair_colour) || !ReadU8(reader, armour) ||
        !ReadU8(reader, armour_colour) || !ReadU16(reader, weapon) || !ReadU8(reader, weapon_colour) ||
        !ReadU8(reader, shield) || !ReadU8(reader, shield_colour)) {
        return false;
    }
    const WeaponLook weapon_look = DecodeWeaponValue(weapon);
    record.id = id;
    record.state = state;
    record.face = face;
    record.hair_colour = hair_colour;
    record.armour = armour;
    record.armour_colour = armour_colour;
    record.weapon_kind = weapon_look.kind;
    record.weapon_number = weapon_look.number;
    record.weapon_colour = weapon_colour;
    // 255 becomes -1 for no shield, while 0 stays 0, so shield look 0 and no shield remain
    // distinct.
    record.shield = shield == kNoShield ? -1 : shield;
    record.shield_colour = shield_colour;
    // This layout carries no disguise, so one left in a reused record has to be cleared.
    record.disguise_look = 0;
    record.disguise_colour = 0;
    return true;
}

void LogAppearanceRecord(const std::string& tag, const CharacterEntity& record) {
    const std::string line =
        "[Appearance " + tag + "] id=" + std::to_string(record.id) + " state=" + std::to_string(record.state) +
        " disguise=" + std::to_string(record.disguise_look) +
        " disguiseColor=" + std::to_string(record.disguise_colour) + " face=" + std::to_string(record.face) +
        " hairColor=" + std::to_string(record.hair_colour) + " armor=" + std::to_string(record.armour) +
        " armorColor=" + std::to_string(record.armour_colour) + " weapon=" + WeaponKindWord(record.weapon_kind) + ":" +
        std::to_string(record.weapon_number) + " weaponColor=" + std::to_string(record.weapon_colour) +
        " shield=" + std::to_string(record.shield) + " shieldColor=" + std::to_string(record.shield_colour) + "\n";
    std::fputs(line.c_str(), stdout);
}

void SetLocalAppearance(WorldState& world, std::int32_t armour, std::int32_t armour_colour, std::int32_t face,
                        std::int32_t hair_colour, std::int32_t facing, std::uint8_t state, WeaponKind weapon_kind,
                        std::int32_t weapon_number, std::int32_t weapon_colour, std::int32_t shield,
                        std::int32_t shield_colour, std::uint16_t disguise_look, std::uint8_t disguise_colour) {
    LocalCharacter& local = world.local;
    local.armour = AtLeastZero(armour);
    local.armour_colour = AtLeastZero(armour_colour);
    local.face = AtLeastZero(face);
    local.hair_colour = AtLeastZero(hair_colour);
    // Keeps the facing within 0..3: 5 becomes 1 and -1 becomes 3.
    local.facing = facing & 3;
    local.state = state;
    local.weapon_kind = weapon_kind;
    local.weapon_number = AtLeastZero(weapon_number);
    local.weapon_colour = AtLeastZero(weapon_colour);
    // The shield is stored unclamped because -1 means none; AtLeastZero would turn it into shield
    // look 0.
    local.shield = shield;
    local.shield_colour = AtLeastZero(shield_colour);
    local.disguise_look = disguise_look;
    local.disguise_colour = disguise_colour;
    // Any state but riding ends the mount. The riding state does not raise the flag itself; it
    // keeps what SetCharacterMount last stored.
    if (state != kStateRiding) local.mount_active = false;
}

// Passes the present facing back in, because ParseAppearanceRecord fills in no direction and the
// record's value would turn the character.
void ApplyLocalAppearanceRecord(WorldState& world, const CharacterEntity& record) {
    SetLocalAppearance(world, record.armour, record.armour_colour, record.face, record.hair_colour, world.local.facing,
                       record.state, record.weapon_kind, record.weapon_number, record.weapon_colour, record.shield,
                       record.shield_colour, record.disguise_look, record.disguise_colour);
}

void SetLocalWeaponLook(WorldState& world, WeaponKind kind, std::int32_t number, std::int32_t colour) {
    world.local.weapon_kind = kind;
    world.local.weapon_number = AtLeastZero(number);
    world.local.weapon_colour = AtLeastZero(colour);
}

void SetLocalArmorLook(WorldState& world, std::int32_t look) {
    world.local.armour = std::max(look, 0);
}

std::int32_t GetLocalArmorLook(const WorldState& world) {
    return world.local.armour;
}

std::int32_t GetLocalArmorColor(const WorldState& world) {
    return world.local.armour_colour;
}

std::int32_t GetLocalFace(const WorldState& world) {
    return world.local.face;
}

std::int32_t GetLocalHairColor(const WorldState& world) {
    return world.local.hair_colour;
}

std::uint8_t GetLocalState(const WorldState& world) {
    return world.local.state;
}

std::uint16_t GetLocalDisguiseLook(const WorldState& world) {
    return world.local.disguise_look;
}

std::uint8_t GetLocalDisguiseColor(const WorldState& world) {
    return world.local.disguise_colour;
}

bool IsLocalMountExtended(const WorldState& world) {
    return world.local.mount_active;
}

std::int32_t GetLocalCrownLook(const WorldState& world) {
    return world.local.crown_look;
}

// The exclusive upper bound for armour looks: with a count of 10, looks 0 to 9 pass in
// SetArmorLook. world.view must be set.
std::uint64_t GetArmorLookCount(const WorldState& world) {
    return GetCharacterPart(*world.view, CharacterPart::Body).look_count;
}

std::uint64_t GetClassicCrownCount(const WorldState& world) {
    return world.view->head_special_table.first_frames.size();
}

// Checks the look against the body looks before writing, so a refused call leaves the old armour
// in place. The colour is stored unchecked, and `id` plays no part when `local` is set.
bool SetArmorLook(WorldState& world, std::uint32_t id, bool local, std::int32_t look, std::int32_t colour) {
    if (look < 0 || static_cast<std::uint64_t>(look) >= GetArmorLookCount(world)) return false;
    if (local) {
        world.local.armour = look;
        world.local.armour_colour = colour;
        return true;
    }
    CharacterEntity* character = FindCharacterOrParked(world, id);
    if (character == nullptr) return false;
    character->armour = look;
    character->armour_colour = colour;
    return true;
}

// Touches the preview only while the profile shown is another player's and carries this id; id 0
// is ignored.
void ShowProfileArmorLook(UiState& ui, std::uint32_t id, std::int32_t look, std::int32_t colour) {
    if (id == 0 || !ui.profile_is_other || ui.profile_player_id != id) return;
    ui.preview_armour = look;
    ui.preview_armour_dye = colour;
}

// A pair of -1 removes the stored look, and half a pair, such as face 3 with hair colour -1, is
// refused, so a stored entry has both values. The local look goes under key 0 whatever its id, and
// salon_local_id remembers which id leads to it.
bool SetSalonLook(WorldState& world, std::uint32_t id, bool local, std::int32_t face, std::int32_t hair_colour) {
    if (id == 0 || ((face == -1) != (hair_colour == -1))) return false;
    if (face < -1 || face > kMaxSalonFace || hair_colour < -1 || hair_colour > kMaxSalonHairColour) return false;
    const std::uint32_t key = local ? 0 : id;
    // A full table still takes a new value for a key it holds; only a new key is turned away. The
    // test comes before salon_local_id changes, so a refusal alters nothing.
    if (face != -1 && world.salon_looks.size() >= kMaxSalonLooks && world.salon_looks.count(key) == 0) return false;
    if (local) world.salon_local_id = id;
    if (face == -1) {
        world.salon_looks.erase(key);
    } else {
        world.salon_looks.insert_or_assign(key, SalonLook{face, hair_colour});
    }
    return true;
}

// Sends the id last stored as local to key 0, mirroring SetSalonLook. {-1, -1} means nothing is
// stored, which is also the pair that SetSalonLook takes to remove a look.
std::pair<std::int32_t, std::int32_t> GetSalonLook(const WorldState& world, std::uint32_t id) {
    const std::uint32_t key = id == world.salon_local_id ? 0 : id;
    auto found = world.salon_looks.find(key);
    if (found == world.salon_looks.end()) return {-1, -1};
    return {found->second.face, found->second.hair_colour};
}

// Accepts -1 for no crown, a classic look from 0 up to the table's size, or a look in the HD
// range. The HD range counts only while crown_bank is loaded, so the same look can be refused
// early and accepted later.
bool IsCrownLookValid(const WorldState& world, std::int32_t look) {
    if (look == -1) return true;
    if (look >= 0 && static_cast<std::uint64_t>(look) < GetClassicCrownCount(world)) return true;
    return world.view->crown_bank.loaded && look >= kFirstHdCrownLook && look <= kLastHdCrownLook;
}

// For the local character the id is kept in crown_id, so that GetCrownLook can recognise it
// without a `local` flag. For others a parked copy is updated too, so the crown is there if that
// copy is used again.
bool SetCrownLook(WorldState& world, std::uint32_t id, bool local, std::int32_t look, std::int32_t colour) {
    if (!IsCrownLookValid(world, look)) return false;
    if (local) {
        world.local.crown_look = look;
        world.local.crown_colour = colour;
        world.local.crown_id = id;
        return true;
    }
    CharacterEntity* character = FindCharacterOrParked(world, id);
    if (character == nullptr) return false;
    character->crown_look = look;
    character->crown_colour = colour;
    return true;
}

// Id 0 and the id of the last local SetCrownLook read the local crown. An unknown id gives {-1,
// 0}, the same look as a character without a crown.
std::pair<std::int32_t, std::int32_t> GetCrownLook(const WorldState& world, std::uint32_t id) {
    if (id == 0 || id == world.local.crown_id) return {world.local.crown_look, world.local.crown_colour};
    const CharacterEntity* character = FindCharacterOrParked(world, id);
    if (character == nullptr) return {-1, 0};
    return {character->crown_look, character->crown_colour};
}

// Mantles have no classic range, so until mantle_bank is loaded only -1 passes.
bool IsMantleLookValid(const WorldState& world, std::int32_t look) {
    if (look == -1) return true;
    return world.view->mantle_bank.loaded && look >= kFirstMantleLook && look <= kLastMantleLook;
}

bool SetMantleLook(WorldState& world, std::uint32_t id, bool local, std::int32_t look, std::int32_t colour) {
    if (!IsMantleLookValid(world, look)) return false;
    if (local) {
        world.local.mantle_look = look;
        world.local.mantle_colour = colour;
        world.local.mantle_id = id;
        return true;
    }
    CharacterEntity* character = FindCharacterOrParked(world, id);
    if (character == nullptr) return false;
    character->mantle_look = look;
    character->mantle_colour = colour;
    return true;
}

std::pair<std::int32_t, std::int32_t> GetMantleLook(const WorldState& world, std::uint32_t id) {
    if (id == 0 || id == world.local.mantle_id) return {world.local.mantle_look, world.local.mantle_colour};
    const CharacterEntity* character = FindCharacterOrParked(world, id);
    if (character == nullptr) return {-1, 0};
    return {character->mantle_look, character->mantle_colour};
}

// The mount's look and colour are held in the disguise fields, so setting a mount replaces a
// disguise look and the reverse. Only characters in the view are searched here: an id that exists
// just as a parked copy returns false.
bool SetCharacterMount(WorldState& world, std::uint32_t id, bool local, bool active, std::uint16_t look,
                       std::uint8_t colour) {
    if (local) {
        world.local.disguise_look = look;
        world.local.disguise_colour = colour;
        world.local.mount_active = active;
        return true;
    }
    CharacterEntity* character = FindCharacter(world, id);
    if (character == nullptr) return false;
    character->disguise_look = look;
    character->disguise_colour = colour;
    character->mount_active = active;
    return true;
}
