// Feeds arbitrary payloads to the handler of another player's profile (server packet 0x34): a refused payload
// changes nothing; an accepted one shows the Equipments page, and its text boxes and scroll bars then take
// wheel turns, presses and drags anywhere without leaving their range.
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/screens/game/character_text_box_input.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/state/ui_state.h"
#include "fuzz/lent_font.h"

namespace {

// Includes requested_profile_id, since a refused payload must leave the pending request standing.
bool SameProfile(const UiState& a, const UiState& b) {
    return a.profile_name == b.profile_name && a.profile_title == b.profile_title &&
           a.profile_equipment_text == b.profile_equipment_text && a.profile_text == b.profile_text &&
           a.profile_extra == b.profile_extra && a.profile_legends == b.profile_legends &&
           a.profile_player_id == b.profile_player_id && a.profile_is_other == b.profile_is_other &&
           a.side_panel_mode == b.side_panel_mode && a.legend_lines_dirty == b.legend_lines_dirty &&
           a.preview_armour == b.preview_armour && a.requested_profile_id == b.requested_profile_id;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // One byte sets the text width and at least one more is left for the payload.
    if (size < 2) return 0;
    const std::uint8_t width_per_byte = data[0];
    const std::span<const std::uint8_t> payload(data + 1, size - 1);

    UiState ui;
    const LentFont font(ui, 9);
    // Every byte of text counts as data[0] pixels: with 9, a text of 20 bytes measures 180. A
    // first byte of 0 gives text without width, and 255 makes even single characters very wide,
    // which pushes line wrapping to its extremes.
    ui.text_measurer = [width_per_byte](UiState&, std::string_view text, std::int32_t, bool) {
        return static_cast<std::int32_t>(text.size()) * width_per_byte;
    };
    // Both states hold the same nonzero id, so a refusal compares equal, and the 0 expected after
    // acceptance can only come from the handler.
    ui.requested_profile_id = 77;
    UiState before;
    before.requested_profile_id = 77;
    if (!ApplyPlayerProfilePacket(ui, payload)) {
        if (!SameProfile(ui, before)) __builtin_trap();
        return 0;
    }
    if (!ui.profile_is_other || ui.side_panel_mode != SidePanelMode::Equipments || ui.requested_profile_id != 0) {
        __builtin_trap();
    }
    // Presses run from y 200 to 272, drags from 140 to 284 and wheel amounts from -40 to 32; the
    // top line is checked after each round of three.
    for (std::int32_t y = 200; y < 275; y += 3) {
        ClickEquipmentTextScrollBar(ui, 665, y);
        DragEquipmentTextScrollBar(ui, y * 2 - 260);
        WheelEquipmentText(ui, 600, y, y - 240);
        if (ui.equipment_text_top_line > GetEquipmentTextMaxTop(ui)) __builtin_trap();
    }
    // Acceptance left the panel on Equipments, so it has to change page before the legend list can
    // be worked.
    SetSidePanelMode(ui, SidePanelMode::Legends);
    // Drags reach from -65 to 565, far beyond the thumb's permitted 66 to 240, so the clamping is
    // tested at both ends.
    for (std::int32_t y = 45; y < 260; y += 5) {
        ClickLegendScrollBar(ui, 665, y);
        DragLegendScrollBar(ui, y * 3 - 200);
        WheelLegendList(ui, 600, y, 100 - y);
        const SDL_Rect thumb = GetLegendThumbRect(ui);
        if (ui.legend_top_line > GetLegendMaxTop(ui) || thumb.y < 66 || thumb.y > 240) __builtin_trap();
    }
    return 0;
}
