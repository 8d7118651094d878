/*
 * Moves the side panel between its pages and turns the two character packets into the interface
 * state those pages show. Each packet is parsed into a local view structure whose texts point into
 * the payload, and the state is written only after the whole parse has succeeded. The own
 * character's data and another player's are stored side by side; profile_is_other picks which set
 * is shown and which middle page the page steps visit. Scroll positions are shared by both sets,
 * so switching sets puts them back to the top. Legend changes only mark the display lines as
 * stale, and BuildLegendLines rebuilds them when next asked.
 */
#include "client/ui/panel/character_pages.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/state/ui_state.h"
#include "common/ascii_case.h"
#include "common/packet_reader.h"

namespace {

// This value in the shield byte is stored as -1 in the preview look; 0..254 are kept as they are.
constexpr std::uint8_t kNoShield = 255;
// Covers the two unused bytes and the ten appearance bytes, which leaves 15 for the equipment
// entries of three bytes each.
constexpr std::size_t kProfileFixedBlock = 27;
constexpr std::size_t kProfileUnusedBytes = 2;
// A four-byte player id and two one-byte flags.
constexpr std::size_t kIdentityBlock = 6;
constexpr std::size_t kMaxLegendEntries = 255;  // the count is one byte

// Texts and legends are first read as views into the payload; only a payload that parsed to its end is stored,
// and storing reuses the strings the interface state already holds.
struct LegendView {
    std::uint8_t symbol = 0;
    std::uint8_t colour_index = 0;
    std::string_view text;
};

// The array has a slot for every value the count byte can take, so reading legends needs no bounds
// check and allocates nothing.
struct LegendViews {
    std::array<LegendView, kMaxLegendEntries> entries{};
    std::size_t count = 0;
};

struct EquipmentView {
    EquipmentLooks looks = kNoEquipmentLooks;
    EquipmentColours colours{};
};

struct ProfileAppearance {
    std::uint8_t state = 0;
    std::uint8_t face = 0;
    std::uint8_t hair_colour = 0;
    std::uint8_t armour = 0;
    std::uint8_t armour_colour = 0;
    std::uint16_t weapon = 0;
    std::uint8_t weapon_colour = 0;
    std::uint8_t shield = 0;
    std::uint8_t shield_colour = 0;
};

struct ProfileView {
    std::string_view title;
    std::string_view clan;
    std::string_view line_2;
    std::string_view class_text;
    std::string_view name;
    ProfileAppearance appearance;
    EquipmentView equipment;
    std::string_view equipment_text;
    // When false, the id stays 0 and both flags stay false, and ApplyPlayerProfilePacket uses the
    // id that was asked for instead.
    bool has_identity = false;
    std::uint32_t player_id = 0;
    bool can_invite = false;
    bool can_exchange = false;
    std::span<const std::uint8_t> extra;
    std::string_view profile_text;
    LegendViews legends;
};

struct OwnStatusView {
    std::int32_t value_1 = 0;
    std::uint8_t value_2 = 0;
    std::uint8_t value_3 = 0;
    std::string_view clan;
    std::string_view line_2;
    std::string_view title;
    std::string_view status_text;
    bool can_invite = false;
    std::uint32_t value_4 = 0;
    std::string_view class_text;
    EquipmentView equipment;
    bool can_exchange = false;
    LegendViews legends;
};

std::string_view AsText(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// A length byte and that many bytes, as a view.
bool ReadTextView(PacketReader& reader, std::string_view& text) {
    // Reads through a copy, so a failure leaves the caller's reader before the length byte. A
    // length of 5 with three bytes left returns false with nothing consumed.
    PacketReader at = reader;
    std::uint8_t length = 0;
    std::span<const std::uint8_t> bytes;
    if (!ReadU8(at, length) || !ReadBytes(at, length, bytes)) return false;
    text = AsText(bytes);
    reader = at;
    return true;
}

// The header texts may end in a NUL that the sender counted in; it is not part of the text.
bool ReadHeaderText(PacketReader& reader, std::string_view& text) {
    if (!ReadTextView(reader, text)) return false;
    // Only one NUL is dropped. The reader already stands past it, because the length byte counted
    // it.
    if (!text.empty() && text.back() == '\0') text.remove_suffix(1);
    return true;
}

bool ReadFlag(PacketReader& reader, bool& flag) {
    std::uint8_t byte = 0;
    if (!ReadU8(reader, byte)) return false;
    flag = byte != 0;
    return true;
}

// Three bytes an entry: a 16-bit look, then its colour. A look of 0xFFFF becomes -1.
bool ReadEquipment(PacketReader& reader, EquipmentView& equipment) {
    for (std::size_t i = 0; i < kEquipmentLookCount; ++i) {
        std::uint16_t look = 0;
        if (!ReadU16(reader, look) || !ReadU8(reader, equipment.colours[i])) return false;
        equipment.looks[i] = static_cast<std::int16_t>(look);  // the 16 bits as received
    }
    return true;
}

bool ReadLegends(PacketReader& reader, LegendViews& legends) {
    std::uint8_t count = 0;
    if (!ReadU8(reader, count)) return false;
    // ReadProfileEnd may run twice on one profile, so a count left by a failed first reading is
    // reset. It then grows only after an entry has been read whole.
    legends.count = 0;
    for (std::size_t i = 0; i < count; ++i) {
        LegendView& entry = legends.entries[i];
        if (!ReadU8(reader, entry.symbol) || !ReadU8(reader, entry.colour_index) || !ReadTextView(reader, entry.text)) {
            return false;
        }
        legends.count = i + 1;
    }
    return true;
}

bool SameLegends(const std::vector<LegendEntry>& stored, const LegendViews& legends) {
    // The sizes must match before the loop, which indexes both lists by the same position.
    if (stored.size() != legends.count) return false;
    for (std::size_t i = 0; i < legends.count; ++i) {
        const LegendView& entry = legends.entries[i];
        if (stored[i].symbol != entry.symbol || stored[i].colour_index != entry.colour_index ||
            stored[i].text != entry.text) {
            return false;
        }
    }
    return true;
}

// Replaces the stored legends and marks the legend lines for rebuilding when anything in them differs.
void StoreLegends(UiState& ui, std::vector<LegendEntry>& stored, const LegendViews& legends) {
    // Must compare before the entries are overwritten. The flag is only ever set here, so a change
    // still waiting for its rebuild is not lost.
    if (!SameLegends(stored, legends)) ui.legend_lines_dirty = true;
    stored.resize(legends.count);
    for (std::size_t i = 0; i < legends.count; ++i) {
        stored[i].symbol = legends.entries[i].symbol;
        stored[i].colour_index = legends.entries[i].colour_index;
        stored[i].text.assign(legends.entries[i].text);
    }
}

bool ReadAppearance(PacketReader& reader, ProfileAppearance& look) {
    // The && chain reads from left to right, so the order of the calls is the order of the bytes
    // in the packet.
    return ReadU8(reader, look.state) && ReadU8(reader, look.face) && ReadU8(reader, look.hair_colour) &&
           ReadU8(reader, look.armour) && ReadU8(reader, look.armour_colour) && ReadU16(reader, look.weapon) &&
           ReadU8(reader, look.weapon_colour) && ReadU8(reader, look.shield) && ReadU8(reader, look.shield_colour);
}

// The identity block stands after the equipment text only when it looks like one: at least 7 bytes left (the
// block and the extra block's length), both flags 0 or 1, and an id that is not 0.
void ReadIdentityBlock(PacketReader& reader, ProfileView& profile) {
    if (RemainingBytes(reader) < kIdentityBlock + 1) return;
    PacketReader at = reader;
    std::uint32_t id = 0;
    std::uint8_t invite = 0;
    std::uint8_t exchange = 0;
    // These results need no check, as the length test above has already shown that the six bytes
    // are there.
    ReadU32(at, id);
    ReadU8(at, invite);
    ReadU8(at, exchange);
    // Returning before the reader is advanced leaves these bytes to be read as the start of the
    // extra block.
    if (id == 0 || invite > 1 || exchange > 1) return;
    profile.has_identity = true;
    profile.player_id = id;
    profile.can_invite = invite == 1;
    profile.can_exchange = exchange == 1;
    reader = at;
}

// What follows the extra block: the profile text, the legends, and a tail of exactly 2 or 3 bytes whose first
// is 1..3 and second 0 or 1.
bool ReadProfileEnd(PacketReader reader, ProfileView& profile) {
    // The reader is passed by value, so a failed attempt moves nothing for the caller; the
    // profile's text and legends may have changed, though.
    if (!ReadTextView(reader, profile.profile_text) || !ReadLegends(reader, profile.legends)) return false;
    std::string_view& text = profile.profile_text;
    // A text that carries its own length in front of it: that byte is not part of the text.
    if (!text.empty() && static_cast<unsigned char>(text.front()) == text.size() - 1) text.remove_prefix(1);
    // Measured before the two reads below, so it counts the whole tail. A third byte is accepted
    // whatever it holds.
    const std::size_t tail = RemainingBytes(reader);
    std::uint8_t kind = 0;
    std::uint8_t flag = 0;
    return (tail == 2 || tail == 3) && ReadU8(reader, kind) && kind >= 1 && kind <= 3 && ReadU8(reader, flag) &&
           flag <= 1;
}

// The extra block's length byte may hold only the low 8 bits of a longer block whose own first two bytes give
// its length c (c + 2 bytes in all). That reading is tried first where it fits; when the rest does not parse
// with it, the length byte is taken as it stands.
bool ReadExtraBlockAndEnd(PacketReader& reader, ProfileView& profile) {
    std::uint8_t stated = 0;
    if (!ReadU8(reader, stated)) return false;
    std::uint16_t inner = 0;
    PacketReader peek = reader;
    if (ReadU16(peek, inner)) {
        const std::size_t long_length = std::size_t{inner} + 2;
        PacketReader at = reader;
        // An inner length of 300 means 302 bytes, whose low 8 bits are 46: a stated 46 then
        // selects the long reading. An inner length of 44 gives 46 bytes, no longer than stated,
        // and is left to the plain reading below.
        if (long_length > stated && long_length % 256 == stated && ReadBytes(at, long_length, profile.extra) &&
            ReadProfileEnd(at, profile)) {
            return true;
        }
    }
    // The reader still stands just after the length byte. If this reading succeeds, it overwrites
    // the extra block, text and legends that a failed long reading left behind.
    return ReadBytes(reader, stated, profile.extra) && ReadProfileEnd(reader, profile);
}

bool ParseProfile(std::span<const std::uint8_t> payload, ProfileView& profile) {
    PacketReader reader = MakePacketReader(payload);
    if (!ReadHeaderText(reader, profile.title) || !ReadHeaderText(reader, profile.clan) ||
        !ReadHeaderText(reader, profile.line_2) || !ReadHeaderText(reader, profile.class_text) ||
        !ReadHeaderText(reader, profile.name)) {
        return false;
    }
    if (RemainingBytes(reader) < kProfileFixedBlock || !SkipBytes(reader, kProfileUnusedBytes) ||
        !ReadAppearance(reader, profile.appearance) || !ReadEquipment(reader, profile.equipment) ||
        !ReadTextView(reader, profile.equipment_text)) {
        return false;
    }
    // Cannot fail: without a plausible identity block the reader stays put and the extra block is
    // read from the same place.
    ReadIdentityBlock(reader, profile);
    return ReadExtraBlockAndEnd(reader, profile);
}

bool ParseOwnStatus(std::span<const std::uint8_t> payload, OwnStatusView& status) {
    PacketReader reader = MakePacketReader(payload);
    std::uint8_t first = 0;
    std::string_view unused;
    // The order of the calls is the packet's layout. The text read into `unused` has to be read
    // all the same, since its length decides where the exchange flag starts.
    if (!ReadU8(reader, first) || !ReadU8(reader, status.value_2) || !ReadU8(reader, status.value_3) ||
        !ReadHeaderText(reader, status.clan) || !ReadHeaderText(reader, status.line_2) ||
        !ReadHeaderText(reader, status.title) || !ReadHeaderText(reader, status.status_text) ||
        !ReadFlag(reader, status.can_invite) || !ReadU32(reader, status.value_4) ||
        !ReadTextView(reader, status.class_text) || !ReadEquipment(reader, status.equipment) ||
        !ReadTextView(reader, unused) || !ReadFlag(reader, status.can_exchange) ||
        !ReadLegends(reader, status.legends)) {
        return false;
    }
    // The byte is signed: 0xFF becomes -1 and 200 becomes -56.
    status.value_1 = static_cast<std::int8_t>(first);
    return true;
}

void ShowLegendsPage(UiState& ui) {
    // Taking the larger value first keeps the unsigned subtraction from wrapping: with 16 lines
    // shown, 20 lines give a top of 4 and 5 lines give 0.
    ui.legend_top_line = std::max<std::uint64_t>(BuildLegendLines(ui).size(), kLegendLines) - kLegendLines;
    ui.legend_drag = false;
}

// A star counts as padding in front of a name but does not end one, unlike a blank, a tab or an
// opening bracket.
bool IsGroupListPadding(char c) {
    return c == ' ' || c == '*' || c == '\t';
}

bool EndsGroupListName(char c) {
    return c == ' ' || c == '(' || c == '\t';
}

}  // namespace

void SetSidePanelMode(UiState& ui, SidePanelMode mode) {
    // Worked out before the mode is overwritten. Setting Legends while it is already shown keeps
    // the reader's scroll position.
    const bool entering_legends = mode == SidePanelMode::Legends && ui.side_panel_mode != SidePanelMode::Legends;
    ui.side_panel_mode = mode;
    if (entering_legends) ShowLegendsPage(ui);
}

void NextCharacterPage(UiState& ui) {
    switch (ui.side_panel_mode) {
        case SidePanelMode::Equipments:
            ui.side_panel_mode = ui.profile_is_other ? SidePanelMode::Profile : SidePanelMode::CharacterStatus;
            break;
        case SidePanelMode::Profile:
        case SidePanelMode::CharacterStatus:
            // Goes through SetSidePanelMode because entering Legends has lines to build and a
            // scroll position to set; the other steps only change the mode.
            SetSidePanelMode(ui, SidePanelMode::Legends);
            break;
        default:
            break;
    }
}

void PrevCharacterPage(UiState& ui) {
    switch (ui.side_panel_mode) {
        case SidePanelMode::Profile:
        case SidePanelMode::CharacterStatus:
            ui.side_panel_mode = SidePanelMode::Equipments;
            break;
        case SidePanelMode::Legends:
            ui.side_panel_mode = ui.profile_is_other ? SidePanelMode::Profile : SidePanelMode::CharacterStatus;
            break;
        default:
            break;
    }
}

void PrevPanelPage(UiState& ui) {
    if (ui.side_panel_mode == SidePanelMode::Items) {
        // Pages count from 0, so the first page stays where it is.
        ui.item_page = std::max(ui.item_page - 1, 0);
    } else if (ui.side_panel_mode == SidePanelMode::Spells) {
        ui.spell_page = std::max(ui.spell_page - 1, 0);
    } else {
        PrevCharacterPage(ui);
    }
}

void NextPanelPage(UiState& ui) {
    if (ui.side_panel_mode == SidePanelMode::Items) {
        // With three pages, page 2 stays at 2. The page count must be at least 1, as a count of 0
        // would give page -1.
        ui.item_page = std::min(ui.item_page + 1, ui.item_page_count - 1);
    } else if (ui.side_panel_mode == SidePanelMode::Spells) {
        ui.spell_page = std::min(ui.spell_page + 1, ui.spell_page_count - 1);
    } else {
        NextCharacterPage(ui);
    }
}

void ShowOwnEquipmentPage(UiState& ui) {
    // Changing this flag is enough to have the legend lines rebuilt, since BuildLegendLines
    // compares it with the one it last built for.
    ui.profile_is_other = false;
    ui.requested_profile_id = 0;
    ui.equipment_text_top_line = 0;
    ui.legend_top_line = 0;
    ui.side_panel_mode = SidePanelMode::Equipments;
}

bool ApplyPlayerProfilePacket(UiState& ui, std::span<const std::uint8_t> payload) {
    ProfileView profile;
    if (!ParseProfile(payload, profile)) return false;

    const ProfileAppearance& look = profile.appearance;
    ui.preview_look_5 = look.state;
    ui.preview_look_3 = look.face;
    ui.preview_look_4 = look.hair_colour;
    ui.preview_armour = look.armour;
    ui.preview_armour_dye = look.armour_colour;
    ui.preview_look_6 = static_cast<std::int16_t>(look.weapon);  // 0xFFFF: none
    ui.preview_look_7 = look.weapon_colour;
    ui.preview_look_8 = look.shield == kNoShield ? -1 : look.shield;
    ui.preview_look_9 = look.shield_colour;
    ui.profile_equipment_looks = profile.equipment.looks;
    ui.profile_equipment_colours = profile.equipment.colours;
    // Without an identity block the profile is taken to be the one asked for. This has to come
    // before the requested id is cleared below.
    ui.profile_player_id = profile.has_identity ? profile.player_id : ui.requested_profile_id;
    ui.profile_can_invite = profile.can_invite;
    ui.profile_can_exchange = profile.can_exchange;
    ui.profile_title.assign(profile.title);
    ui.profile_clan.assign(profile.clan);
    ui.profile_line_2.assign(profile.line_2);
    ui.profile_class.assign(profile.class_text);
    ui.profile_name.assign(profile.name);
    ui.profile_equipment_text.assign(profile.equipment_text);
    ui.profile_extra.assign(profile.extra.begin(), profile.extra.end());
    ui.profile_text.assign(profile.profile_text);
    StoreLegends(ui, ui.profile_legends, profile.legends);
    ui.profile_is_other = true;
    ui.requested_profile_id = 0;
    ui.equipment_text_top_line = 0;
    ui.legend_top_line = 0;
    ui.side_panel_mode = SidePanelMode::Equipments;
    return true;
}

bool ApplyOwnStatusPacket(UiState& ui, std::span<const std::uint8_t> payload) {
    OwnStatusView status;
    if (!ParseOwnStatus(payload, status)) return false;

    ui.own_clan.assign(status.clan);
    ui.own_line_2.assign(status.line_2);
    ui.own_title.assign(status.title);
    ui.own_class.assign(status.class_text);
    ui.own_equipment_text.clear();
    ui.spell_durations.clear();
    // An unchanged text keeps its scroll position, so a repeated status packet does not throw the
    // reader back to the top.
    if (ui.status_text != status.status_text) {
        ui.status_text.assign(status.status_text);
        ui.status_text_top_line = 0;
    }
    ui.status_value_1 = status.value_1;
    ui.status_value_2 = status.value_2;
    ui.status_value_3 = status.value_3;
    ui.status_value_4 = status.value_4;
    ui.own_equipment_looks = status.equipment.looks;
    ui.own_equipment_colours = status.equipment.colours;
    ui.own_can_invite = status.can_invite;
    ui.own_can_exchange = status.can_exchange;
    StoreLegends(ui, ui.own_legends, status.legends);
    // While another player's profile is shown, the page and its scroll positions belong to that
    // profile, so only the stored own data changes.
    if (!ui.profile_is_other) {
        ui.equipment_text_top_line = 0;
        ui.legend_top_line = 0;
        ui.side_panel_mode = SidePanelMode::Equipments;
    }
    return true;
}

// Asked by every frame's name tags, so it walks the status text in place instead of splitting it into lines.
bool IsSelfInGroupList(const UiState& ui) {
    // An empty name would otherwise match a blank member line.
    if (ui.player_name.empty()) return false;
    std::string_view rest = ui.status_text;
    std::size_t lines = 0;
    bool listed = false;
    while (!rest.empty()) {
        const std::size_t feed = rest.find('\n');
        std::string_view line = rest.substr(0, feed);
        // Steps past the line and its feed. A feed at the very end adds no further line, so a
        // title and one member with a closing feed count as two.
        rest.remove_prefix(feed == std::string_view::npos ? rest.size() : feed + 1);
        // After a match the loop goes on only to count lines, because the result also needs at
        // least three of them.
        if (lines++ == 0 || listed) continue;  // the first line is the list's title
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        while (!line.empty() && IsGroupListPadding(line.front())) line.remove_prefix(1);
        // From "* Mira (12)" the padding is already gone, and the name ends at the blank, which
        // leaves "Mira". With no ending character the whole rest of the line is the name.
        const std::size_t end = std::find_if(line.begin(), line.end(), EndsGroupListName) - line.begin();
        listed = EqualsIgnoringAsciiCase(line.substr(0, end), ui.player_name);
    }
    return listed && lines >= 3;
}
