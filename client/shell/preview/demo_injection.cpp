/*
 * Builds sample server packets byte by byte and hands them to ApplyServerPacket, so the session
 * changes by the same path a received packet takes. The payload helpers append the fields in the
 * order the packet needs, 16-bit and 32-bit numbers with the high byte first. The demo world's
 * packets are all built before ApplyInOrder feeds them in, while the slot packets are built and
 * applied one by one in loops. Nothing is kept here between calls: the effects live in the
 * session, and a refusal is reported through the caller's error string.
 */
#include "client/shell/preview/demo_injection.h"

#include <array>
#include <vector>

#include "client/session/connection/payload_io.h"
#include "client/session/packets/interface_packets.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/walking/local_walking.h"
#include "client/shell/preview/sample_packets.h"
#include "client/ui/state/inventory_slots.h"
#include "client/ui/state/world_texts.h"

namespace {

// 0x800E is 0x8000 plus 14. The item sprite below has that top bit clear, although both travel in
// the same field of a 0x07 packet.
constexpr std::uint16_t kDemoCreatureSprite = 0x800E;  // creature look 14
constexpr std::uint16_t kDemoItemSprite = 18;
constexpr std::uint8_t kUserListNameColour = 0x8F;

// The opcode is held apart from the payload because ApplyServerPacket takes the two separately; a
// payload therefore begins with the packet's first field.
struct SamplePacket {
    std::uint8_t opcode = 0;
    SamplePayload payload;
};

// Applies the packets in order and stops at the first one the dispatcher refuses.
bool ApplyInOrder(ProtocolSession& session, const std::vector<SamplePacket>& packets, std::string& error) {
    for (const SamplePacket& packet : packets) {
        if (!ApplyServerPacket(session, packet.opcode, packet.payload, error)) return false;
    }
    return true;
}

// The conversion keeps the low 16 bits, so a negative cell wraps round: with the local character
// at X = 0, the disguised character's x - 2 becomes 65534.
std::uint16_t CutToU16(std::int32_t value) {
    return static_cast<std::uint16_t>(value);
}

// The braces make the slot number the first byte; icon, colour and the name behind its length
// follow. The name is copied into the payload, so a temporary string may be passed.
SamplePayload ItemSlotPayload(std::uint8_t slot, std::uint16_t icon, std::uint8_t colour, std::string_view name) {
    SamplePayload payload{slot};
    AppendBe16(payload, icon);
    payload.push_back(colour);
    AppendShortString(payload, name);
    return payload;
}

SamplePayload SpellSlotPayload(std::uint8_t slot, std::uint8_t kind, std::string_view name) {
    SamplePayload payload{slot, kind};
    AppendShortString(payload, name);
    return payload;
}

// The position fixes the slot: entry i goes to slot i + 1, and the slot number also serves as the
// icon. Inserting a name moves all the later ones to another slot and icon.
constexpr std::array<std::string_view, 20> kDemoItemNames = {
    "Naskah Kuning (183)",
    "Tavri IV",
    "Sky Chainmail",
    "White Tutu",
    "Roh DoJuk",
    "Gelas Anggur",
    "GM Hat",
    "Bantal",
    "Tavri I",
    "Tavri III",
    "Pedang Yo-Jon",
    "Mawar",
    "Daging Sapi Segar (23)",
    "Ron JinRin",
    "Balon Pesta",
    "Roh HyunSa",
    "Sabit Surga",
    "Golok Tae-Jon",
    "Tameng Burgundy",
    "Daging Kuda Segar (53)",
};

constexpr std::array<std::string_view, 17> kDemoSpellNames = {
    "Invoke",  "Lay Hands",   "Gateway", "Sanctuary", "Dispel", "Heal",    "Inspire",  "Bless",  "Blind",
    "Recover", "Tiger Slash", "Burst",   "Stealth",   "Valor",  "Fortify", "Scavenge", "Flurry",
};

// The two leading bytes of each user-list row, in row order; the names come from kSampleUserListNames.
constexpr std::array<std::array<std::uint8_t, 2>, 22> kUserListRowBytes = {{
    {0x00, 0x1F}, {0x00, 0x01}, {0x00, 0x30}, {0x01, 0x02}, {0x01, 0x12}, {0x01, 0x22}, {0x01, 0x22}, {0x01, 0x22},
    {0x01, 0x22}, {0x02, 0x0B}, {0x02, 0x1B}, {0x02, 0x1B}, {0x02, 0x1B}, {0x02, 0x1B}, {0x02, 0x1B}, {0x03, 0x03},
    {0x03, 0x13}, {0x03, 0x23}, {0x03, 0x23}, {0x03, 0x2C}, {0x03, 0x2C}, {0x03, 0x3E},
}};
// The user list reads both tables with one row index, so a row added to only one of them has to
// stop the build.
static_assert(kUserListRowBytes.size() == kSampleUserListNames.size());

}  // namespace

// Five bytes come first, then each row adds its two table bytes, the name colour, a length byte
// and the name. The 22 rows thus take 5 + 22 * 4 = 93 bytes before any letter of a name is
// counted.
SamplePayload BuildSelfTestUserListPacket() {
    SamplePayload payload;
    const auto rows = static_cast<std::uint16_t>(kUserListRowBytes.size());
    // The packet opens with two 16-bit counts. Here both are the number of rows, 22, written as 00
    // 16 each time.
    AppendBe16(payload, rows);
    AppendBe16(payload, rows);
    payload.push_back(1);
    for (std::size_t row = 0; row < kUserListRowBytes.size(); ++row) {
        payload.insert(payload.end(), {kUserListRowBytes[row][0], kUserListRowBytes[row][1], kUserListNameColour});
        AppendShortString(payload, kSampleUserListNames[row]);
    }
    return payload;
}

bool InjectDemoWorldPackets(ProtocolSession& session, WorldState& world, std::string& error) {
    // The cell is read once, before any packet is applied, so all the positions below are offsets
    // from the same point.
    const std::int32_t x = GetLocalCellX(world);
    const std::int32_t y = GetLocalCellY(world);

    SamplePayload guard;
    AppendBe16(guard, CutToU16(x + 2));
    AppendBe16(guard, CutToU16(y + 2));
    guard.push_back(3);
    AppendBe32(guard, kDemoGuardId);
    // Two bytes, state, face, hair colour, armour, armour colour, u16 weapon 5, weapon colour, shield, shield
    // colour, name colour.
    guard.insert(guard.end(), {0, 0, 0, 10, 0, 100, 11, 0x00, 0x05, 0, 3, 0, 3});
    AppendShortString(guard, "Penjaga Perguruan");

    SamplePayload disguised;
    AppendBe16(disguised, CutToU16(x - 2));
    AppendBe16(disguised, CutToU16(y + 2));
    disguised.push_back(1);
    AppendBe32(disguised, kDemoDisguisedId);
    disguised.insert(disguised.end(), {1, 15, 4});  // state 4: disguised
    AppendBe16(disguised, kDemoCreatureSprite);
    disguised.push_back(7);

    SamplePayload own_look;
    AppendBe32(own_look, kDemoOwnId);
    own_look.insert(own_look.end(), {0, 0, 2, 1, 2, 1, 3, 0xFF, 0xFF, 0, 255, 0});

    SamplePayload own_id;
    AppendBe32(own_id, kDemoOwnId);

    // The walk names the cell the creature is leaving, which must be the (x + 3, y) of its spawn
    // packet; direction 2 then takes it one cell down. Its packet has to follow the spawn, since
    // it finds the creature by id.
    SamplePayload walk;
    AppendBe32(walk, kDemoCreatureId);
    AppendBe16(walk, CutToU16(x + 3));
    AppendBe16(walk, CutToU16(y));
    walk.push_back(2);

    SamplePayload health;
    AppendBe32(health, kDemoCreatureId);
    health.insert(health.end(), {0x21, 67});

    SamplePayload action;
    AppendBe32(action, kDemoOwnId);
    action.push_back(6);
    AppendBe16(action, 40);  // tens of milliseconds
    action.insert(action.end(), {0, 0});

    // The own look comes before the own id: the session keeps it until the id says whose it is.
    const std::vector<SamplePacket> packets = {
        {0x07, BuildSampleObjectSpawnPacket(kDemoCreatureId, CutToU16(x + 3), CutToU16(y), kDemoCreatureSprite, 2)},
        {0x07, BuildSampleObjectSpawnPacket(kDemoGroundItemId, CutToU16(x - 3), CutToU16(y + 2), kDemoItemSprite, 0)},
        {0x33, std::move(guard)},
        {0x33, std::move(disguised)},
        {0x1D, std::move(own_look)},
        {0x05, std::move(own_id)},
        {0x0C, std::move(walk)},
        {0x13, std::move(health)},
        {0x1A, std::move(action)},
    };
    return ApplyInOrder(session, packets, error);
}

// Colours run through 0 to 5 and spell kinds through 0 to 15, then start again: the seventh item,
// in slot 7, has colour 0, and the seventeenth spell, in slot 17, has kind 0.
bool InjectDemoItemsAndSpells(ProtocolSession& session, std::string& error) {
    for (std::size_t i = 0; i < kDemoItemNames.size(); ++i) {
        const auto slot = static_cast<std::uint8_t>(i + 1);
        const auto colour = static_cast<std::uint8_t>(i % 6);
        if (!ApplyServerPacket(session, 0x0F, ItemSlotPayload(slot, slot, colour, kDemoItemNames[i]), error)) {
            return false;
        }
    }
    for (std::size_t i = 0; i < kDemoSpellNames.size(); ++i) {
        const auto slot = static_cast<std::uint8_t>(i + 1);
        const auto kind = static_cast<std::uint8_t>(i % 16);
        if (!ApplyServerPacket(session, 0x17, SpellSlotPayload(slot, kind, kDemoSpellNames[i]), error)) return false;
    }
    return true;
}

// Each pass fills one item slot and the spell slot of the same number, both with the same label
// letter. Slots count from 1 but icons from 0 here, so slot 1 shows icon 0, unlike the demo items,
// where icon and slot are equal.
bool InjectSelfTestSlotsAndUserList(ProtocolSession& session, std::string& error) {
    // The counter and the cast limit are single bytes, so the slot count has to stay below 256; a
    // count of 256 would be cut to 0 and no slot would be filled.
    for (std::uint8_t i = 0; i < static_cast<std::uint8_t>(kSlotCount); ++i) {
        const auto slot = static_cast<std::uint8_t>(i + 1);
        const std::string letter = FormatItemSlotLabel(slot);
        const SamplePayload item = ItemSlotPayload(slot, i, static_cast<std::uint8_t>(i % 8), "Item slot " + letter);
        if (!ApplyServerPacket(session, 0x0F, item, error)) return false;
        const SamplePayload spell = SpellSlotPayload(slot, static_cast<std::uint8_t>(i % 16), "Spell slot " + letter);
        if (!ApplyServerPacket(session, 0x17, spell, error)) return false;
    }
    return ApplyServerPacket(session, 0x36, BuildSelfTestUserListPacket(), error);
}

// The seconds follow directly behind the name as four bytes: "Bless" with 90 seconds gives a
// length byte, five letters and 00 00 00 5A, ten bytes in all.
void InjectSampleTimerPacket(ProtocolSession& session, std::string& error, std::string_view name,
                             std::uint32_t seconds) {
    SamplePayload payload;
    AppendShortString(payload, name);
    AppendBe32(payload, seconds);
    ApplyServerPacket(session, 0x3A, payload, error);
}
