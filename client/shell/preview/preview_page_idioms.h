// What the set-ups of the preview pages share: the three ways a number is read out of a page name, the local
// character's look and action as a page gives them, sample characters and creatures placed around the local
// character, emptying the world, and sample server packets fed through the dispatcher as if the map server had
// sent them. Resetting the side panel is ShowItemsPage, resetting the spell page ShowSpellsPage.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/session/packets/protocol_session.h"
#include "client/session/world/entity_records.h"
#include "client/session/world/world_state.h"

// Lenient: leading blanks and one sign are taken, reading stops at the first non-digit, no digit gives 0; the value
// saturates at the 32-bit limits, so a long digit string cannot overflow.
std::int32_t ReadLenientPageNumber(std::string_view text);
// Lenient and unsigned: as above up to 4294967295; a minus sign negates modulo 2^32, as the C library's unsigned
// reader does (a saturated value stays 4294967295).
std::uint32_t ReadLenientUnsignedPageNumber(std::string_view text);
// Strict: the whole text is an optional sign and at least one digit, within the 32-bit range; otherwise false and
// `value` keeps what it held (the family's default).
bool ReadStrictPageNumber(std::string_view text, std::int32_t& value);
// The lenient number of the text after the first `skip` bytes of the name (0 when the name is not that long),
// clamped to the family's range.
std::int32_t ReadPageNumberAfter(std::string_view name, std::size_t skip, std::int32_t low, std::int32_t high);

// The local character's look, the 13 values in the order the page tables give them. Negative looks, colours and
// weapon numbers become 0, a shield below -1 becomes -1 (none), the direction is taken modulo 4, and any state but
// riding (3) clears the local character's riding flag.
struct PreviewLook {
    std::int32_t armour = 0;
    std::int32_t armour_colour = 0;
    std::int32_t face = 0;
    std::int32_t hair_colour = 0;
    std::int32_t direction = 0;
    std::uint8_t state = 0;
    WeaponKind weapon_kind = WeaponKind::None;
    std::int32_t weapon_number = 0;
    std::int32_t weapon_colour = 0;
    std::int32_t shield = -1;
    std::int32_t shield_colour = 0;
    std::uint16_t disguise = 0;
    std::uint8_t disguise_colour = 0;
};
void SetPreviewLocalLook(WorldState& world, const PreviewLook& look);

// The direction 0..3 of any whole number (negative ones count down from 4).
std::int32_t PreviewDirection(std::int32_t value);

// A sample character: a default character record with these fields, at (dx, dy) from the local character's cell.
// A name marks the character as named.
struct SampleCharacter {
    std::uint32_t id = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::int32_t armour = 0;
    std::int32_t face = 0;
    std::int32_t direction = 2;
    std::uint8_t state = 0;
    std::string name;
};
void AddSampleCharacter(WorldState& world, const SampleCharacter& sample);

// A sample creature of a look and colour at (dx, dy) from the local character's cell.
struct SampleCreature {
    std::uint32_t id = 0;
    std::int32_t dx = 0;
    std::int32_t dy = 0;
    std::uint16_t look = 0;
    std::uint8_t colour = 0;
    std::int32_t direction = 0;
    std::string name;
};
void AddSampleCreature(WorldState& world, const SampleCreature& sample);

// Every character and creature the world holds is removed, one by one (their ids are collected first).
void EmptyPreviewWorld(WorldState& world);

// Feeds one sample server packet through the dispatcher. A refusal is ignored: the page then lacks that packet's
// effect, and `error` is left empty.
void ApplySamplePacket(ProtocolSession& session, std::uint8_t opcode, const std::vector<std::uint8_t>& payload,
                       std::string& error);
// The same for a packet the page cannot do without: false, with the dispatcher's text in `error`, on a refusal.
bool ApplyRequiredSamplePacket(ProtocolSession& session, std::uint8_t opcode, const std::vector<std::uint8_t>& payload,
                               std::string& error);

// Every sample packet fed from now on is also written down (opcode and payload), whether the dispatcher takes it
// or not; null stops the recording. For checks of what a page sends.
struct RecordedSamplePacket {
    std::uint8_t opcode = 0;
    std::vector<std::uint8_t> payload;
};
void RecordSamplePackets(std::vector<RecordedSamplePacket>* log);
