/*
 * The tests build profile and own status payloads byte by byte, apply them to a `UiState` and
 * check the stored fields, the page shown and the scroll positions. `Profile` and `OwnStatus` hold
 * a valid payload as separate fields; a test changes one field and calls `Build()`, so a refusal
 * can be traced to that change. `SnapshotOf` copies the state before and after a refused payload
 * to show that parsing finishes before anything is stored. The remaining tests set the state
 * directly to check page turning, entering the legends page and the search for the own name in the
 * group list.
 */
#include "client/ui/panel/character_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/state/ui_state.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// High byte first: 0x0102 becomes 01 02.
void PutU16(Bytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value));
}

// The high half goes first, so 4099 (0x1003) becomes 00 00 10 03. The identity tests depend on
// these leading zero bytes.
void PutU32(Bytes& bytes, std::uint32_t value) {
    PutU16(bytes, static_cast<std::uint16_t>(value >> 16));
    PutU16(bytes, static_cast<std::uint16_t>(value));
}

// The length is a single byte, so a text may have at most 255 bytes; at 256 the prefix would wrap
// to 0 and every later field would be read from the wrong place.
void PutText(Bytes& bytes, const std::string& text) {
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// One count byte, then symbol, colour and text for each entry. As with texts, more than 255
// entries would wrap the count.
void PutLegends(Bytes& bytes, const std::vector<LegendEntry>& legends) {
    bytes.push_back(static_cast<std::uint8_t>(legends.size()));
    for (const LegendEntry& entry : legends) {
        bytes.push_back(entry.symbol);
        bytes.push_back(entry.colour_index);
        PutText(bytes, entry.text);
    }
}

using Looks = std::array<std::pair<std::uint16_t, std::uint8_t>, 5>;

// Another player's profile as the server sends it; each field can be changed by a test.
struct Profile {
    // In order: title, clan, second line, class, name. The title is built with an explicit size of
    // 8, because a plain literal would end at the NUL that the test wants to send.
    std::array<std::string, 5> texts = {std::string("Ksatria\0", 8), "Bintang Timur", "Level 42", "Pendekar", "Sari"};
    // Two unused bytes, state, face, hair colour, armour and its colour, weapon (16 bits) and its colour, no shield
    // (255) and the shield's colour.
    Bytes appearance = {0xAA, 0xBB, 3, 5, 7, 12, 4, 0x01, 0x02, 9, 255, 6};
    // The first look is above 32767, so it shows whether the upper bit survives storage; the tests
    // cast it back to 16 unsigned bits before comparing.
    Looks looks = {{{50315, 1}, {2, 0}, {3, 0}, {4, 8}, {5, 0}}};
    std::string equipment_text = "Pedang Naga\nPerisai Kayu\nJubah";
    // Resetting this leaves out the whole identity block, which is six bytes: the id and both
    // flags.
    std::optional<std::uint32_t> id = 4099;
    std::uint8_t can_invite = 1;
    std::uint8_t can_exchange = 1;
    // Read as a 16-bit number, E0 01 plus 2 ends in the byte 03, not 02, so the length byte is
    // taken as it stands and the block has two bytes.
    Bytes extra = {2, 0xE0, 0x01};  // its length byte and its bytes
    std::string profile_text = "Halo semua";
    std::vector<LegendEntry> legends = {{0x12, 3, "Juara turnamen"}, {0x4F, 5, "Penjelajah gua"}};
    // A valid end has two or three bytes, the first from 1 to 3 and the second 0 or 1. The refusal
    // test goes through the values just outside.
    Bytes tail = {1, 0};

    // The order of these steps is the packet layout. Nothing marks where a field begins, so a
    // reader finds each one only by getting the length of everything before it right.
    Bytes Build() const {
        Bytes bytes;
        for (const std::string& text : texts) PutText(bytes, text);
        bytes.insert(bytes.end(), appearance.begin(), appearance.end());
        for (const auto& [look, colour] : looks) {
            PutU16(bytes, look);
            bytes.push_back(colour);
        }
        PutText(bytes, equipment_text);
        if (id) {
            PutU32(bytes, *id);
            bytes.push_back(can_invite);
            bytes.push_back(can_exchange);
        }
        bytes.insert(bytes.end(), extra.begin(), extra.end());
        PutText(bytes, profile_text);
        PutLegends(bytes, legends);
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    }
};

// The own status as the server sends it.
struct OwnStatus {
    // The first value is read as signed: 0xFE must arrive as -2.
    Bytes values = {0xFE, 7, 9};
    // The order differs from that of a profile: clan, second line, title, then the status text
    // with the group list.
    std::array<std::string, 4> texts = {"Bintang Timur", "Level 42", std::string("Ksatria\0", 8),
                                        "Grup\n* Sari\n  Budi"};
    std::uint8_t can_invite = 1;
    std::uint32_t value_4 = 123456;
    std::string class_text = "Pendekar";
    Looks looks = {{{0xC48B, 2}, {7, 1}, {0, 0}, {9, 3}, {11, 4}}};
    // It sits between the looks and the exchange flag, so a reader has to step over it correctly
    // to find the flag and the legends.
    std::string skipped = "tidak dipakai";
    // Unlike `can_invite`, this is 0, so the test notices if the two flags are swapped.
    std::uint8_t can_exchange = 0;
    std::vector<LegendEntry> legends = {{1, 2, "Pahlawan desa"}};
    // Empty by default, so the payload ends with the last legend and every shorter prefix is
    // incomplete.
    Bytes after = {};

    Bytes Build() const {
        Bytes bytes = values;
        for (const std::string& text : texts) PutText(bytes, text);
        bytes.push_back(can_invite);
        PutU32(bytes, value_4);
        PutText(bytes, class_text);
        for (const auto& [look, colour] : looks) {
            PutU16(bytes, look);
            bytes.push_back(colour);
        }
        PutText(bytes, skipped);
        bytes.push_back(can_exchange);
        PutLegends(bytes, legends);
        bytes.insert(bytes.end(), after.begin(), after.end());
        return bytes;
    }
};

// The fields a refused packet must leave alone.
struct Snapshot {
    // Fields from both the own and the shown character are kept here, because each packet must
    // leave the other one's data alone as well as its own when refused.
    std::string name, title, clan, own_clan, status_text, equipment_text, profile_text;
    std::uint32_t id = 0, requested = 0;
    bool other = false, invite = false;
    SidePanelMode mode = SidePanelMode::Items;
    std::vector<LegendEntry> legends, own_legends;
    std::int32_t value_1 = 0;
    EquipmentLooks own_looks{};
    std::vector<std::uint8_t> extra;
    std::int32_t armour = 0;
    // The defaulted comparison covers each member, so a field added here takes part in the refusal
    // tests without further code.
    bool operator==(const Snapshot&) const = default;
};

// The values are matched to the members by position. A new member of `Snapshot` needs its value at
// the same place in this list, or neighbours of the same type are silently exchanged.
Snapshot SnapshotOf(const UiState& ui) {
    return {ui.profile_name,         ui.profile_title,      ui.profile_clan,       ui.own_clan,
            ui.status_text,          ui.own_equipment_text, ui.profile_text,       ui.profile_player_id,
            ui.requested_profile_id, ui.profile_is_other,   ui.profile_can_invite, ui.side_panel_mode,
            ui.profile_legends,      ui.own_legends,        ui.status_value_1,     ui.own_equipment_looks,
            ui.profile_extra,        ui.preview_armour};
}

TEST(PlayerProfile, AProfileWithItsIdentityShowsThatPlayersEquipmentsPage) {
    UiState ui;
    // The id in the packet wins over the requested one, and the request is cleared once it has
    // been answered.
    ui.requested_profile_id = 77;  // the click asked for someone else
    ui.side_panel_mode = SidePanelMode::Legends;
    // Non-zero scroll positions, so that the zeros checked below come from the packet.
    ui.equipment_text_top_line = 3;
    ui.legend_top_line = 4;
    ASSERT_TRUE(ApplyPlayerProfilePacket(ui, Profile{}.Build()));

    EXPECT_EQ(ui.side_panel_mode, SidePanelMode::Equipments);
    EXPECT_TRUE(ui.profile_is_other);
    EXPECT_EQ(ui.profile_player_id, 4099u);
    EXPECT_EQ(ui.requested_profile_id, 0u);
    EXPECT_EQ(ui.equipment_text_top_line, 0u);
    EXPECT_EQ(ui.legend_top_line, 0u);
    EXPECT_EQ(ui.profile_title, "Ksatria");  // its final NUL dropped
    EXPECT_EQ(ui.profile_clan, "Bintang Timur");
    EXPECT_EQ(ui.profile_line_2, "Level 42");
    EXPECT_EQ(ui.profile_class, "Pendekar");
    EXPECT_EQ(ui.profile_name, "Sari");
    // No font is set up here, so nothing wraps and the three lines are those given by the two line
    // feeds in the text.
    EXPECT_EQ(BuildEquipmentTextLines(ui).size(), 3u);
    EXPECT_EQ(static_cast<std::uint16_t>(ui.profile_equipment_looks[0]), 50315);
    EXPECT_EQ(ui.profile_equipment_colours[3], 8);
    ASSERT_EQ(ui.profile_legends.size(), 2u);
    EXPECT_EQ(ui.profile_legends[0].text, "Juara turnamen");
    EXPECT_EQ(ui.profile_legends[1].symbol, 0x4F);
    EXPECT_EQ(ui.profile_legends[1].colour_index, 5);
    EXPECT_TRUE(ui.profile_can_invite);
    EXPECT_TRUE(ui.profile_can_exchange);
    EXPECT_EQ(ui.profile_extra, (Bytes{0xE0, 0x01}));
    EXPECT_EQ(ui.profile_text, "Halo semua");

    // The character picture.
    EXPECT_EQ(ui.preview_look_5, 3);
    EXPECT_EQ(ui.preview_look_3, 5);
    EXPECT_EQ(ui.preview_look_4, 7u);
    EXPECT_EQ(ui.preview_armour, 12);
    EXPECT_EQ(ui.preview_armour_dye, 4);
    // The two weapon bytes 01 02 form one number, high byte first.
    EXPECT_EQ(ui.preview_look_6, 0x0102);
    EXPECT_EQ(ui.preview_look_7, 9u);
    // The shield byte 255 means none and is stored as -1, not as 255.
    EXPECT_EQ(ui.preview_look_8, -1);
    EXPECT_EQ(ui.preview_look_9, 6u);

    Profile armed;
    // Indexes count the two unused bytes at the start, which puts the weapon at 7 and 8 and the
    // shield at 10. Both weapon bytes must be 0xFF to mean none.
    armed.appearance[7] = 0xFF;  // weapon 0xFFFF: none
    armed.appearance[8] = 0xFF;
    armed.appearance[10] = 4;  // a shield
    ASSERT_TRUE(ApplyPlayerProfilePacket(ui, armed.Build()));
    EXPECT_EQ(ui.preview_look_6, -1);
    EXPECT_EQ(ui.preview_look_8, 4);
}

TEST(PlayerProfile, WithoutAnIdentityBlockTheRequestedIdStandsAndBothButtonsAreOff) {
    Profile plain;
    plain.id.reset();
    // The five bytes are the empty extra block, the empty profile text, the legend count of 0 and
    // the two end bytes. The block would need six, so a reader that looks for it without checking
    // the size would run past the end.
    Profile short_end = plain;  // five bytes after the equipment text: no block is looked for
    short_end.extra = {0};
    short_end.profile_text = "";
    short_end.legends = {};
    for (const Profile* profile : {&plain, &short_end}) {
        UiState ui;
        ui.requested_profile_id = 4100;
        // Both start as true, so the test shows that a missing block switches them off instead of
        // leaving the values of an earlier profile.
        ui.profile_can_invite = true;
        ui.profile_can_exchange = true;
        ASSERT_TRUE(ApplyPlayerProfilePacket(ui, profile->Build()));
        EXPECT_EQ(ui.profile_player_id, 4100u);
        EXPECT_FALSE(ui.profile_can_invite);
        EXPECT_FALSE(ui.profile_can_exchange);
        // `extra` begins with its length byte, which is not stored.
        EXPECT_EQ(ui.profile_extra, Bytes(profile->extra.begin() + 1, profile->extra.end()));
    }

    // Six bytes that do not look like the block (a flag of 2, an id of 0) are read as what follows it, and the
    // payload then does not parse.
    Profile bad_flag;
    // The id bytes 00 00 10 03 now mean an empty extra block, an empty profile text and 16
    // legends, more than the payload holds.
    bad_flag.can_invite = 2;
    Profile no_id;
    // Four zero bytes pass as an empty block, an empty text and no legends, but then far more than
    // three bytes are left for the end.
    no_id.id = 0;
    for (const Profile* profile : {&bad_flag, &no_id}) {
        UiState ui;
        EXPECT_FALSE(ApplyPlayerProfilePacket(ui, profile->Build()));
    }
}

TEST(PlayerProfile, TheExtraBlocksLengthByteMayHoldOnlyTheLowBitsOfItsLength) {
    Bytes long_block = {0x01, 0x00};  // c = 256: the block is 258 bytes, its length byte 258 mod 256 = 2
    for (int i = 0; i < 256; ++i) long_block.push_back(static_cast<std::uint8_t>(i));
    struct Case {
        const char* why;
        Bytes extra;
        Bytes stored;
    };
    // The first two bytes of the block form c. The longer reading is tried when c + 2 has the
    // length byte as its low byte and is greater than it. For 3, 00 05 09 that gives 7 against 3,
    // so it is dropped; for 4, 00 02 07 07 it gives exactly 4, the same length either way. In the
    // second row 258 matches 2, but that many bytes do not follow, so the reader must fall back to
    // 2.
    const Case cases[] = {
        {"the long reading", Bytes{2}, long_block},
        {"the long reading does not parse: the length byte as it stands", Bytes{2, 0x01, 0x00}, Bytes{0x01, 0x00}},
        {"c + 2 does not match the length byte", Bytes{3, 0x00, 0x05, 0x09}, Bytes{0x00, 0x05, 0x09}},
        {"c + 2 is not longer than the length byte", Bytes{4, 0x00, 0x02, 7, 7}, Bytes{0x00, 0x02, 7, 7}},
        {"an empty block", Bytes{0}, Bytes{}},
    };
    for (const Case& c : cases) {
        Profile profile;
        profile.extra = c.extra;
        // Only the first row stores more than 255 bytes. Its table entry holds just the length
        // byte, and the 258 bytes are added here.
        if (c.stored.size() > 255) profile.extra.insert(profile.extra.end(), long_block.begin(), long_block.end());
        UiState ui;
        ASSERT_TRUE(ApplyPlayerProfilePacket(ui, profile.Build())) << c.why;
        EXPECT_EQ(ui.profile_extra, c.stored) << c.why;
        // The text and legends after the block are right only if its end was found at the right
        // place.
        EXPECT_EQ(ui.profile_text, "Halo semua") << c.why;
        EXPECT_EQ(ui.profile_legends.size(), 2u) << c.why;
    }
}

TEST(PlayerProfile, AProfileTextThatCarriesItsOwnLengthLosesThatByte) {
    struct Case {
        std::string sent;
        std::string stored;
    };
    // The first byte is dropped only when it equals the number of bytes after it. In "\x04Halo" it
    // does; 5 before four letters does not and stays. A single NUL announces zero bytes, so it
    // leaves an empty text.
    const Case cases[] = {
        {"\x04Halo", "Halo"}, {"Halo", "Halo"}, {std::string(1, '\0'), ""}, {"", ""}, {"\x05Halo", "\x05Halo"},
    };
    for (const Case& c : cases) {
        Profile profile;
        profile.profile_text = c.sent;
        UiState ui;
        ASSERT_TRUE(ApplyPlayerProfilePacket(ui, profile.Build()));
        EXPECT_EQ(ui.profile_text, c.stored);
    }
}

TEST(PlayerProfile, ARefusedPayloadChangesNothing) {
    UiState ui;
    ASSERT_TRUE(ApplyPlayerProfilePacket(ui, Profile{}.Build()));
    // An accepted profile would switch to Equipments and clear the requested id. Starting from
    // other values makes such a partial change visible in the snapshot.
    ui.side_panel_mode = SidePanelMode::Items;
    ui.requested_profile_id = 5;
    const Snapshot before = SnapshotOf(ui);

    struct Case {
        const char* why;
        Bytes tail;
    };
    const Case tails[] = {
        {"one byte", {1}},        {"four bytes", {1, 0, 0, 0}}, {"first byte 0", {0, 0}},
        {"first byte 4", {4, 1}}, {"second byte 2", {1, 2}},    {"three bytes, second 2", {3, 2, 0}},
    };
    for (const Case& c : tails) {
        Profile profile;
        // A different name, since storing the same one again would go unnoticed.
        profile.texts[4] = "Orang Lain";
        profile.tail = c.tail;
        EXPECT_FALSE(ApplyPlayerProfilePacket(ui, profile.Build())) << c.why;
        EXPECT_EQ(SnapshotOf(ui), before) << c.why;
    }
    // The third byte may be 0x7F, so it is not held to the small range of the other two.
    Profile three;
    three.tail = {3, 1, 0x7F};
    UiState fresh;
    EXPECT_TRUE(ApplyPlayerProfilePacket(fresh, three.Build()));

    const Bytes whole = Profile{}.Build();
    // Every proper prefix, from no bytes at all to one byte short. The last one cuts the end to a
    // single byte, so even a payload with all its texts and legends intact is refused.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(ApplyPlayerProfilePacket(ui, std::span(whole).first(size))) << size;
    }
    EXPECT_EQ(SnapshotOf(ui), before);
}

TEST(PlayerProfile, TheLegendLinesAreRebuiltOnlyForLegendsThatDiffer) {
    UiState ui;
    ASSERT_TRUE(ApplyPlayerProfilePacket(ui, Profile{}.Build()));
    // Building the lines clears the dirty flag, so the check after the second, identical packet
    // shows that applying equal legends does not set it again.
    BuildLegendLines(ui);
    ASSERT_TRUE(ApplyPlayerProfilePacket(ui, Profile{}.Build()));
    EXPECT_FALSE(ui.legend_lines_dirty);

    // Returns a full payload whose legends differ from the default by one edit. Each is compared
    // with the legends applied just before it, and each pair in the list differs too.
    const auto changed = [](auto change) {
        Profile profile;
        change(profile.legends);
        return profile.Build();
    };
    for (const Bytes& payload :
         {changed([](auto& l) { l[1].colour_index = 6; }), changed([](auto& l) { l[0].symbol = 1; }),
          changed([](auto& l) { l[0].text += "!"; }), changed([](auto& l) { l.pop_back(); })}) {
        ASSERT_TRUE(ApplyPlayerProfilePacket(ui, payload));
        EXPECT_TRUE(ui.legend_lines_dirty);
        // Clears the flag again, so that the next payload has to set it itself.
        BuildLegendLines(ui);
    }
}

TEST(OwnStatus, ShowsTheOwnEquipmentsPageWithTheNewValues) {
    UiState ui;
    // Old equipment text and a running spell duration; the status packet must empty both.
    ui.own_equipment_text = "Kuat: 30 detik";
    ui.spell_durations.push_back({"Kuat", 5000});
    ui.side_panel_mode = SidePanelMode::Spells;
    ui.equipment_text_top_line = 2;
    ASSERT_TRUE(ApplyOwnStatusPacket(ui, OwnStatus{}.Build()));

    EXPECT_EQ(ui.side_panel_mode, SidePanelMode::Equipments);
    EXPECT_EQ(ui.equipment_text_top_line, 0u);
    EXPECT_FALSE(ui.profile_is_other);
    EXPECT_EQ(ui.status_value_1, -2);
    EXPECT_EQ(ui.status_value_2, 7);
    EXPECT_EQ(ui.status_value_3, 9);
    EXPECT_EQ(ui.status_value_4, 123456u);
    EXPECT_EQ(ui.own_clan, "Bintang Timur");
    EXPECT_EQ(ui.own_line_2, "Level 42");
    EXPECT_EQ(ui.own_title, "Ksatria");
    EXPECT_EQ(ui.own_class, "Pendekar");
    EXPECT_EQ(ui.status_text, "Grup\n* Sari\n  Budi");
    EXPECT_TRUE(ui.own_equipment_text.empty());
    EXPECT_TRUE(ui.spell_durations.empty());
    EXPECT_EQ(static_cast<std::uint16_t>(ui.own_equipment_looks[0]), 0xC48B);  // as received
    EXPECT_EQ(ui.own_equipment_colours[4], 4);
    EXPECT_TRUE(ui.own_can_invite);
    EXPECT_FALSE(ui.own_can_exchange);
    ASSERT_EQ(ui.own_legends.size(), 1u);
    EXPECT_EQ(ui.own_legends[0].text, "Pahlawan desa");

    OwnStatus alone;
    alone.texts[3] = "No group.";
    // An own status may have anything after its last legend, whereas a profile is refused for a
    // wrong end.
    alone.after = {1, 2, 3};  // bytes after the last legend are ignored
    ASSERT_TRUE(ApplyOwnStatusPacket(ui, alone.Build()));
    EXPECT_EQ(ui.status_text, "No group.");
    EXPECT_EQ(ui.side_panel_mode, SidePanelMode::Equipments);
}

TEST(OwnStatus, AShownProfileStaysOnScreen) {
    UiState ui;
    ASSERT_TRUE(ApplyPlayerProfilePacket(ui, Profile{}.Build()));
    // From Equipments this turns to Profile, a page that only another player has, so a jump to the
    // own pages would be noticed.
    NextCharacterPage(ui);
    ui.legend_top_line = 3;
    ASSERT_TRUE(ApplyOwnStatusPacket(ui, OwnStatus{}.Build()));
    EXPECT_TRUE(ui.profile_is_other);
    EXPECT_EQ(ui.profile_player_id, 4099u);
    EXPECT_EQ(ui.side_panel_mode, SidePanelMode::Profile);
    EXPECT_EQ(ui.legend_top_line, 3u);
    // The own values are stored even while someone else's profile stays on screen.
    EXPECT_EQ(ui.own_class, "Pendekar");
}

TEST(OwnStatus, TheStatusScrollResetsOnlyForANewTextAndTheLegendsOnlyMarkChanges) {
    UiState ui;
    ASSERT_TRUE(ApplyOwnStatusPacket(ui, OwnStatus{}.Build()));
    BuildLegendLines(ui);
    // The same status text keeps this position; only the changed text further down returns it to
    // 0.
    ui.status_text_top_line = 1;
    ASSERT_TRUE(ApplyOwnStatusPacket(ui, OwnStatus{}.Build()));
    EXPECT_EQ(ui.status_text_top_line, 1u);
    EXPECT_FALSE(ui.legend_lines_dirty);

    OwnStatus changed;
    changed.texts[3] += "\n  Wati";
    changed.legends[0].symbol = 2;
    ASSERT_TRUE(ApplyOwnStatusPacket(ui, changed.Build()));
    EXPECT_EQ(ui.status_text_top_line, 0u);
    EXPECT_TRUE(ui.legend_lines_dirty);
}

TEST(OwnStatus, EveryCutPayloadIsRefusedWithNothingChanged) {
    UiState ui;
    ASSERT_TRUE(ApplyOwnStatusPacket(ui, OwnStatus{}.Build()));
    // The page and the equipment text are two things an accepted status would change, so they are
    // set to values it would not leave behind.
    ui.side_panel_mode = SidePanelMode::Items;
    ui.own_equipment_text = "Kuat: 30 detik";
    const Snapshot before = SnapshotOf(ui);
    OwnStatus other;
    // The clan and the first value differ from those already stored, so a prefix that was half
    // applied would show.
    other.texts[0] = "Clan Lain";
    other.values[0] = 5;
    const Bytes whole = other.Build();
    // The longest prefix lacks only the last letter of the final legend, and it too must be
    // refused.
    for (std::size_t size = 0; size < whole.size(); ++size) {
        EXPECT_FALSE(ApplyOwnStatusPacket(ui, std::span(whole).first(size))) << size;
    }
    EXPECT_EQ(SnapshotOf(ui), before);
}

TEST(CharacterPages, TheOwnAndTheOtherPlayersPagesFollowEachOther) {
    struct Case {
        bool other;
        SidePanelMode from;
        SidePanelMode next;
        SidePanelMode prev;
    };
    using M = SidePanelMode;
    // Pages stop at both ends instead of wrapping round. The middle page is Profile for another
    // player and CharacterStatus for oneself. Items and Spells are not character pages, so both
    // calls leave them alone.
    const Case cases[] = {
        {true, M::Equipments, M::Profile, M::Equipments},
        {true, M::Profile, M::Legends, M::Equipments},
        {true, M::Legends, M::Legends, M::Profile},
        {false, M::Equipments, M::CharacterStatus, M::Equipments},
        {false, M::CharacterStatus, M::Legends, M::Equipments},
        {false, M::Legends, M::Legends, M::CharacterStatus},
        {false, M::Items, M::Items, M::Items},
        {true, M::Spells, M::Spells, M::Spells},
    };
    for (const Case& c : cases) {
        UiState ui;
        ui.profile_is_other = c.other;
        ui.side_panel_mode = c.from;
        NextCharacterPage(ui);
        EXPECT_EQ(ui.side_panel_mode, c.next) << c.other << " " << static_cast<int>(c.from);
        // Going forward may have changed the page, so the start is set again before going back.
        ui.side_panel_mode = c.from;
        PrevCharacterPage(ui);
        EXPECT_EQ(ui.side_panel_mode, c.prev) << c.other << " " << static_cast<int>(c.from);
    }
}

TEST(CharacterPages, PanelPagesTurnWithinTheirRange) {
    UiState ui;
    // Two pages means the valid indexes are 0 and 1. A fresh state turns the item pages, so no
    // mode is set here.
    ui.item_page_count = 2;
    ui.item_page = 1;
    PrevPanelPage(ui);
    EXPECT_EQ(ui.item_page, 0);
    PrevPanelPage(ui);
    EXPECT_EQ(ui.item_page, 0);
    // Two steps from page 0: the second would reach index 2 and must be held at 1.
    NextPanelPage(ui);
    NextPanelPage(ui);
    EXPECT_EQ(ui.item_page, 1);

    ui.side_panel_mode = SidePanelMode::Spells;
    ui.spell_page_count = 3;
    ui.spell_page = 2;
    NextPanelPage(ui);
    EXPECT_EQ(ui.spell_page, 2);
    PrevPanelPage(ui);
    EXPECT_EQ(ui.spell_page, 1);
    EXPECT_EQ(ui.item_page, 1);

    // On character pages the same two calls move between pages instead of changing an index.
    ui.side_panel_mode = SidePanelMode::Equipments;
    PrevPanelPage(ui);  // Equipments stays
    EXPECT_EQ(ui.side_panel_mode, SidePanelMode::Equipments);
    NextPanelPage(ui);
    EXPECT_EQ(ui.side_panel_mode, SidePanelMode::CharacterStatus);
}

TEST(CharacterPages, EnteringLegendsShowsTheLastSixteenLinesAndEndsADrag) {
    UiState ui;
    // Each entry takes one line, so entering the page puts the top at 30 - 16 = 14.
    for (int i = 0; i < 30; ++i) ui.own_legends.push_back(LegendEntry{1, 1, "entri " + std::to_string(i)});
    ui.side_panel_mode = SidePanelMode::CharacterStatus;
    ui.legend_drag = true;
    NextCharacterPage(ui);
    EXPECT_EQ(ui.side_panel_mode, SidePanelMode::Legends);
    EXPECT_EQ(ui.legend_top_line, 14u);
    EXPECT_FALSE(ui.legend_drag);

    // Already there: nothing moves.
    ui.legend_top_line = 2;
    SetSidePanelMode(ui, SidePanelMode::Legends);
    EXPECT_EQ(ui.legend_top_line, 2u);

    // The list is changed directly, not by a packet, so the dirty flag has to be set by hand;
    // otherwise the 30 cached lines would still count.
    ui.own_legends.resize(2);
    ui.legend_lines_dirty = true;
    // Setting the current page again does nothing, so the test has to leave and return. Two lines
    // fit without scrolling, which puts the top at 0.
    SetSidePanelMode(ui, SidePanelMode::Items);
    SetSidePanelMode(ui, SidePanelMode::Legends);
    EXPECT_EQ(ui.legend_top_line, 0u);
}

TEST(CharacterPages, TheOwnEquipmentsPageLeavesTheShownProfile) {
    UiState ui;
    ASSERT_TRUE(ApplyPlayerProfilePacket(ui, Profile{}.Build()));
    // The pending request is cleared as well, so it is not left over once the own page is shown.
    ui.requested_profile_id = 9;
    ui.equipment_text_top_line = 2;
    ui.legend_top_line = 2;
    ui.side_panel_mode = SidePanelMode::Legends;
    ShowOwnEquipmentPage(ui);
    EXPECT_FALSE(ui.profile_is_other);
    EXPECT_EQ(ui.requested_profile_id, 0u);
    EXPECT_EQ(ui.equipment_text_top_line, 0u);
    EXPECT_EQ(ui.legend_top_line, 0u);
    EXPECT_EQ(ui.side_panel_mode, SidePanelMode::Equipments);
}

TEST(GroupList, TheOwnNameLeadsAMemberLineOfAtLeastThreeLines) {
    struct Case {
        std::string name;
        std::string status;
        bool member;
    };
    // Letter case, leading blanks, a star and a bracketed number after the name are ignored, so "*
    // sARI (42)" matches Sari. The rest must be the whole name: Sarina does not match. The first
    // line is a header and never counts, and at least three lines are needed. An empty name is no
    // member, even where a line is empty after its star.
    const Case cases[] = {
        {"Sari", "Grup (3)\n* sARI (42)\nBudi", true},
        {"Sari", "Grup (3)\n* sARI (42)", false},  // two lines
        {"Sari", "Grup\nBudi\n\t*  sari", true},
        {"Sari", "Sari\nBudi\nWati", false},  // the header line does not count
        {"Sari", "Grup\n* Sarina\nBudi", false},
        {"Sari", "Grup\n* Sari(42)\nBudi", true},
        {"", "Grup\n* \nBudi", false},
        {"Sari", "Grup\r\n* Sari\r\nBudi\r\n", true},
    };
    for (const Case& c : cases) {
        UiState ui;
        ui.player_name = c.name;
        ui.status_text = c.status;
        EXPECT_EQ(IsSelfInGroupList(ui), c.member) << c.status;
    }
}

}  // namespace
