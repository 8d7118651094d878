/*
 * Reads, checks, stores and reports how characters look. ParseAppearanceRecord turns packet bytes
 * into a record, and ApplyLocalAppearanceRecord hands such a record to SetLocalAppearance for the
 * local character. The setters for armour, crowns and mantles check the look number first, then
 * find the look to change and write it in place, so a false result means nothing changed. Salon
 * looks are kept apart, in a map keyed by id. The crown, mantle and salon setters also remember
 * the id given for the local character, because the matching getters need it to recognise that
 * character.
 */
#include "client/session/world/look_overrides.h"

#include <algorithm>
#include <cstdio>

#include "client/data/world/world_view.h"
#include "client/session/connection/payload_io.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/entity_records.h"
#include "client/ui/state/ui_state.h"

namespace {

constexpr std::uint16_t kDisguiseBase = 0x8000;
constexpr std::uint8_t kNoShieldLook = 255;

std::int32_t AtLeastZero(std::int32_t value) {
    return value < 1 ? 0 : value;
}

// The look to change for an id: the local character's, else the character's in the view, else its parked copy's.
CharacterLook* FindAppearance(WorldState& world, std::uint32_t id, bool local) {
    if (local) return &world.local.appearance;
    if (CharacterEntity* character = FindCharacter(world, id)) return &character->appearance;
    auto parked = world.parked_characters.find(id);
    return parked == world.parked_characters.end() ? nullptr : &parked->second.appearance;
}

// Has no local case: the crown and mantle getters compare the id with the remembered local one
// before they come here.
const CharacterLook* FindAppearance(const WorldState& world, std::uint32_t id) {
    if (const CharacterEntity* character = FindCharacter(world, id)) return &character->appearance;
    auto parked = world.parked_characters.find(id);
    return parked == world.parked_characters.end() ? nullptr : &parked->second.appearance;
}

}  // namespace

// Reads every field into a local variable before touching the record, so a payload that ends early
// leaves the record as it was.
bool ParseAppearanceRecord(std::span<const std::uint8_t> payload, std::size_t id_offset, std::size_t state_offset,
                           CharacterEntity& record) {
    PacketReader id_reader = MakePacketReader(payload);
    std::uint32_t id = 0;
    if (!SkipBytes(id_reader, id_offset) || !ReadU32(id_reader, id)) return false;

    // A second reader starts again from the front, so the id may lie before or after the state
    // byte.
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t state = 0;
    if (!SkipBytes(reader, state_offset) || !ReadU8(reader, state)) return false;
    if (state == kStateDisguised) {
        std::uint16_t disguise = 0;
        std::uint8_t colour = 0;
        if (!ReadU16(reader, disguise) || !ReadU8(reader, colour)) return false;
        // The look is sent with 0x8000 added: 0x8005 gives look 5, while 0x7FFF is refused here,
        // before the subtraction below could wrap around.
        if (disguise < kDisguiseBase) return false;
        record.id = id;
        record.appearance.state = state;
        record.appearance.disguise_look = static_cast<std::uint16_t>(disguise - kDisguiseBase);
        record.appearance.disguise_colour = colour;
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
    // One 16-bit value carries both the kind and the number of the weapon.
    const WeaponLook weapon_look = DecodeWeaponValue(weapon);
    record.id = id;
    CharacterLook& look = record.appearance;
    look.state = state;
    look.face = face;
    look.hair_colour = hair_colour;
    look.armour = armour;
    look.armour_colour = armour_colour;
    look.weapon_kind = weapon_look.kind;
    look.weapon_number = weapon_look.number;
    look.weapon_colour = weapon_colour;
    // 255 on the wire means no shield and is kept as -1; 0 stays 0 and is a shield look of its
    // own.
    look.shield = shield == kNoShieldLook ? -1 : shield;
    look.shield_colour = shield_colour;
    // An undisguised record must clear these, or a reused record would keep the look of an earlier
    // disguise.
    look.disguise_look = 0;
    look.disguise_colour = 0;
    return true;
}

void LogAppearanceRecord(const std::string& tag, const CharacterEntity& record) {
    const CharacterLook& look = record.appearance;
    // Byte fields are promoted to int by std::to_string, so they come out as digits and not as
    // characters.
    const auto number = [](auto value) { return std::to_string(value); };
    const std::string line =
        "[Appearance " + tag + "] id=" + number(record.id) + " state=" + number(look.state) +
        " disguise=" + number(look.disguise_look) + " disguiseColor=" + number(look.disguise_colour) +
        " face=" + number(look.face) + " hairColor=" + number(look.hair_colour) + " armor=" + number(look.armour) +
        " armorColor=" + number(look.armour_colour) + " weapon=" + WeaponKindWord(look.weapon_kind) + ":" +
        number(look.weapon_number) + " weaponColor=" + number(look.weapon_colour) + " shield=" + number(look.shield) +
        " shieldColor=" + number(look.shield_colour) + "\n";
    std::fputs(line.c_str(), stdout);
}

// Replaces the basic look as a whole but leaves the crown and mantle fields alone, so these
// survive a new appearance record.
void SetLocalAppearance(WorldState& world, std::int32_t armour, std::int32_t armour_colour, std::int32_t face,
                        std::int32_t hair_colour, std::int32_t facing, std::uint8_t state, WeaponKind weapon_kind,
                        std::int32_t weapon_number, std::int32_t weapon_colour, std::int32_t shield,
                        std::int32_t shield_colour, std::uint16_t disguise_look, std::uint8_t disguise_colour) {
    CharacterLook& look = world.local.appearance;
    look.armour = AtLeastZero(armour);
    look.armour_colour = AtLeastZero(armour_colour);
    look.face = AtLeastZero(face);
    look.hair_colour = AtLeastZero(hair_colour);
    look.state = state;
    look.weapon_kind = weapon_kind;
    look.weapon_number = AtLeastZero(weapon_number);
    look.weapon_colour = AtLeastZero(weapon_colour);
    // Not raised to 0 like its neighbours, because -1 stands for no shield and would turn into
    // shield look 0.
    look.shield = shield;
    look.shield_colour = AtLeastZero(shield_colour);
    look.disguise_look = disguise_look;
    look.disguise_colour = disguise_colour;
    if (state != kStateRiding) look.mount_active = false;
    // Keeps the facing within 0..3 by its two lowest bits: 5 becomes 1 and -1 becomes 3.
    world.local.facing = facing & 3;
}

// Passes the current facing back in, since the setter wants one and the parsed record brings none.
void ApplyLocalAppearanceRecord(WorldState& world, const CharacterEntity& record) {
    const CharacterLook& look = record.appearance;
    SetLocalAppearance(world, look.armour, look.armour_colour, look.face, look.hair_colour, world.local.facing,
                       look.state, look.weapon_kind, look.weapon_number, look.weapon_colour, look.shield,
                       look.shield_colour, look.disguise_look, look.disguise_colour);
}

// Changes the weapon alone; the kind is stored as given, with no check against the number.
void SetLocalWeaponLook(WorldState& world, WeaponKind kind, std::int32_t number, std::int32_t colour) {
    world.local.appearance.weapon_kind = kind;
    world.local.appearance.weapon_number = AtLeastZero(number);
    world.local.appearance.weapon_colour = AtLeastZero(colour);
}

void SetLocalArmorLook(WorldState& world, std::int32_t look) {
    world.local.appearance.armour = std::max(look, 0);
}

void SetLocalArmorColor(WorldState& world, std::int32_t colour) {
    world.local.appearance.armour_colour = std::max(colour, 0);
}

std::int32_t GetLocalArmorLook(const WorldState& world) {
    return world.local.appearance.armour;
}

std::int32_t GetLocalArmorColor(const WorldState& world) {
    return world.local.appearance.armour_colour;
}

std::int32_t GetLocalFace(const WorldState& world) {
    return world.local.appearance.face;
}

std::int32_t GetLocalHairColor(const WorldState& world) {
    return world.local.appearance.hair_colour;
}

std::uint8_t GetLocalState(const WorldState& world) {
    return world.local.appearance.state;
}

std::uint16_t GetLocalDisguiseLook(const WorldState& world) {
    return world.local.appearance.disguise_look;
}

std::uint8_t GetLocalDisguiseColor(const WorldState& world) {
    return world.local.appearance.disguise_colour;
}

bool IsLocalMountExtended(const WorldState& world) {
    return world.local.appearance.mount_active;
}

std::int32_t GetLocalCrownLook(const WorldState& world) {
    return world.local.appearance.crown_look;
}

// The body part's look count is the limit for armour, because armour is drawn as the body.
std::uint64_t GetArmorLookCount(const WorldState& world) {
    return GetCharacterPart(*world.view, CharacterPart::Body).look_count;
}

// Counts the entries of the head special table's first-frame list, so classic crowns are numbered
// from 0 to one less than this.
std::uint64_t GetClassicCrownCount(const WorldState& world) {
    return world.view->head_special_table.first_frames.size();
}

// Unlike crowns and mantles, armour has no -1 for taking it off: with 120 looks, 0..119 pass and
// 120 is refused. The colour is stored unchecked. A parked copy is changed too, so the look is not
// lost on a character out of view.
bool SetArmorLook(WorldState& world, std::uint32_t id, bool local, std::int32_t look, std::int32_t colour) {
    if (look < 0 || static_cast<std::uint64_t>(look) >= GetArmorLookCount(world)) return false;
    CharacterLook* appearance = FindAppearance(world, id, local);
    if (appearance == nullptr) return false;
    appearance->armour = look;
    appearance->armour_colour = colour;
    return true;
}

void ShowProfileArmorLook(UiState& ui, std::uint32_t id, std::int32_t look, std::int32_t colour) {
    // Only another player's open profile is touched. Id 0 is turned away first so that it cannot
    // match an unset profile id.
    if (id == 0 || !ui.profile_is_other || ui.profile_player_id != id) return;
    ui.preview_armour = look;
    ui.preview_armour_dye = colour;
}

bool SetSalonLook(WorldState& world, std::uint32_t id, bool local, std::int32_t face, std::int32_t hair_colour) {
    // Id 0 is refused because key 0 belongs to the local character. Face and hair colour must both
    // be -1 or both be set; (5, -1) fails here.
    if (id == 0 || ((face == -1) != (hair_colour == -1))) return false;
    if (face < -1 || face > kMaxSalonFace || hair_colour < -1 || hair_colour > kMaxSalonHairColour) return false;
    const std::uint32_t key = local ? 0 : id;
    // The limit stops new keys only: with the map full, an existing entry can still be replaced,
    // and a removal passes because its face is -1.
    if (face != -1 && world.salon_looks.size() >= kMaxSalonLooks && world.salon_looks.count(key) == 0) return false;
    // Set only after all the checks, so a refused call does not change which id GetSalonLook
    // treats as the local one.
    if (local) world.salon_local_id = id;
    if (face == -1) {
        world.salon_looks.erase(key);
    } else {
        world.salon_looks.insert_or_assign(key, SalonLook{face, hair_colour});
    }
    return true;
}

std::pair<std::int32_t, std::int32_t> GetSalonLook(const WorldState& world, std::uint32_t id) {
    // Undoes the key choice of SetSalonLook: if the local character was set with id 77, asking for
    // 77 reads key 0. Asking for 0 reads the same entry.
    const std::uint32_t key = id == world.salon_local_id ? 0 : id;
    auto found = world.salon_looks.find(key);
    if (found == world.salon_looks.end()) return {-1, -1};
    return {found->second.face, found->second.hair_colour};
}

bool IsCrownLookValid(const WorldState& world, std::int32_t look) {
    if (look == -1) return true;
    // The sign is tested before the cast to unsigned. With 40 classic crowns, 39 passes here and
    // 40 goes on to the HD range.
    if (look >= 0 && static_cast<std::uint64_t>(look) < GetClassicCrownCount(world)) return true;
    return world.view->crown_bank.loaded && look >= kFirstHdCrownLook && look <= kLastHdCrownLook;
}

// A look of -1 is stored like any other rather than erased, so it takes the crown off while the
// colour given with it is still kept.
bool SetCrownLook(WorldState& world, std::uint32_t id, bool local, std::int32_t look, std::int32_t colour) {
    if (!IsCrownLookValid(world, look)) return false;
    CharacterLook* appearance = FindAppearance(world, id, local);
    if (appearance == nullptr) return false;
    appearance->crown_look = look;
    appearance->crown_colour = colour;
    // Without this, GetCrownLook would search the other characters for the local character's own
    // id and not find its crown.
    if (local) world.local.crown_id = id;
    return true;
}

std::pair<std::int32_t, std::int32_t> GetCrownLook(const WorldState& world, std::uint32_t id) {
    // Id 0 and the id remembered by SetCrownLook both mean the local character.
    const CharacterLook* appearance =
        id == 0 || id == world.local.crown_id ? &world.local.appearance : FindAppearance(world, id);
    // An unknown id reads as no crown with colour 0, so callers cannot tell it from a bare head.
    if (appearance == nullptr) return {-1, 0};
    return {appearance->crown_look, appearance->crown_colour};
}

bool IsValidMantleLook(const WorldState& world, std::int32_t look) {
    if (look == -1) return true;
    // Mantles have no classic range, so until the bank is loaded -1 is the only valid look.
    return world.view->mantle_bank.loaded && look >= kFirstHdMantleLook && look <= kLastHdMantleLook;
}

bool SetMantleLook(WorldState& world, std::uint32_t id, bool local, std::int32_t look, std::int32_t colour) {
    if (!IsValidMantleLook(world, look)) return false;
    CharacterLook* appearance = FindAppearance(world, id, local);
    if (appearance == nullptr) return false;
    appearance->mantle_look = look;
    appearance->mantle_colour = colour;
    // Kept apart from the crown's id, since either piece may be set without the other.
    if (local) world.local.mantle_id = id;
    return true;
}

// Works like GetCrownLook, but recognises the local character by the id of the last mantle set for
// it.
std::pair<std::int32_t, std::int32_t> GetMantleLook(const WorldState& world, std::uint32_t id) {
    const CharacterLook* appearance =
        id == 0 || id == world.local.mantle_id ? &world.local.appearance : FindAppearance(world, id);
    if (appearance == nullptr) return {-1, 0};
    return {appearance->mantle_look, appearance->mantle_colour};
}

bool SetCharacterMount(WorldState& world, std::uint32_t id, bool local, bool active, std::uint16_t look,
                       std::uint8_t colour) {
    // Parked characters are not meant: the mount cache holds the extension until the character is back.
    CharacterEntity* character = local ? nullptr : FindCharacter(world, id);
    CharacterLook* appearance = local                  ? &world.local.appearance
                                : character != nullptr ? &character->appearance
                                                       : nullptr;
    if (appearance == nullptr) return false;
    // Mount and disguise share these two fields, so naming a mount overwrites a disguise look.
    // They are written even when `active` is false; the flag alone says whether the extension
    // applies.
    appearance->disguise_look = look;
    appearance->disguise_colour = colour;
    appearance->mount_active = active;
    return true;
}

// Each test relies on the ones before it having returned, so the limits must stay in rising order:
// 9999 is a sword, 10000 a spear, 25000 a bow and 30000 a fan.
WeaponKind WeaponKindOfLook(int look) {
    if (look < 0) return WeaponKind::None;
    if (look < 10000) return WeaponKind::Sword;
    if (look < 20000) return WeaponKind::Spear;
    if (look < 30000) return WeaponKind::Bow;
    return WeaponKind::Fan;
}
