// The test server's player: the status numbers, items, spells, equipment and own status it sends after the map
// login, the sample player standing near the start whose profile a click asks for, and the answers to the
// status, item-detail and click requests. One table of items and spells that the packets, the answers and the
// tests all read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The other player of the test map, and the id a click asks the profile of.
inline constexpr std::uint32_t kSamplePlayerId = 4099;
inline constexpr const char* kSamplePlayerName = "Sari";

struct TestItem {
    std::uint8_t slot = 0;
    std::uint16_t icon = 0;
    std::uint8_t colour = 0;
    std::string name;
    std::string detail;  // empty: the name stands for it
    std::uint32_t amount = 1;
};

struct TestSpell {
    std::uint8_t slot = 0;
    std::uint8_t kind = 0;  // 0 cast at once, 1 asks a text, 2 asks a target
    std::string name;
    std::string prompt;
};

const std::vector<TestItem>& TestItems();
const std::vector<TestSpell>& TestSpells();

// 0x08 with the attribute, vita/magic and EXP/gold blocks and a trailer: unread mail and a parcel, and both the
// group-invite and the exchange button on.
std::vector<std::uint8_t> BuildTestStatusPayload();
// 0x0F of one item.
std::vector<std::uint8_t> BuildItemPayload(const TestItem& item);
// 0x17 of one spell.
std::vector<std::uint8_t> BuildSpellPayload(const TestSpell& spell);
// 0x37 of the own equipment looks: equipment type, look, colour, and a name nobody reads.
std::vector<std::vector<std::uint8_t>> BuildEquipmentPayloads();
// 0x39: the own status whose 16-line group text names `player_name` on its second line, with legends, one of
// them long enough to wrap over several lines.
std::vector<std::uint8_t> BuildOwnStatusPayload(const std::string& player_name);
// The spell durations of the named packet "durations", in sending order: one of 30 seconds, one with a name too
// long for the Equipments page, and one sent twice, the second time renewing it.
struct TestDuration {
    std::string name;
    std::uint32_t seconds = 0;
};
const std::vector<TestDuration>& TestDurations();
// 0x3A: a spell running on the own character for so many seconds (0 ends it).
std::vector<std::uint8_t> BuildDurationPayload(const std::string& name, std::uint32_t seconds);
// 0x34: the sample player's profile with the identity block (both buttons on), a three-line equipment text and
// legends.
std::vector<std::uint8_t> BuildSamplePlayerProfilePayload();
// 0x66 answering an item-detail request for `slot`: the item's detail text, or a line saying the slot is empty.
std::vector<std::uint8_t> BuildItemDetailPayload(std::uint8_t slot);
