// Feeds arbitrary payloads to the handler of the own status (server packet 0x39): a refused payload changes
// nothing; an accepted one leaves a status text whose lines, scroll bar and group-list test work on any content.
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/screens/game/character_text_box_input.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/state/ui_state.h"

namespace {

// Compares only the named fields, and spell_durations just by its number of entries, so a field
// the handler newly writes must be added here to be covered.
bool SameOwnStatus(const UiState& a, const UiState& b) {
    return a.own_clan == b.own_clan && a.own_title == b.own_title && a.own_class == b.own_class &&
           a.status_text == b.status_text && a.own_legends == b.own_legends &&
           a.own_equipment_text == b.own_equipment_text && a.spell_durations.size() == b.spell_durations.size() &&
           a.status_value_4 == b.status_value_4 && a.side_panel_mode == b.side_panel_mode &&
           a.own_equipment_looks == b.own_equipment_looks && a.legend_lines_dirty == b.legend_lines_dirty;
}

// Fills both states alike with values that differ from a fresh UiState, so that a refused packet
// which cleared the equipment text or the durations before giving up shows up against the
// untouched copy.
void Prepare(UiState& ui) {
    ui.player_name = "sari";
    ui.own_equipment_text = "Kuat: 30 detik";
    ui.spell_durations.push_back({"Kuat", 1000});
    ui.legend_lines_dirty = false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UiState ui;
    UiState before;
    Prepare(ui);
    Prepare(before);
    if (!ApplyOwnStatusPacket(ui, std::span(data, size))) {
        if (!SameOwnStatus(ui, before)) __builtin_trap();
        return 0;
    }
    // Prepare left both of these filled, so finding them empty shows that the accepted packet
    // cleared them.
    if (!ui.own_equipment_text.empty() || !ui.spell_durations.empty()) __builtin_trap();
    IsSelfInGroupList(ui);
    // The page is set by hand, whatever mode the packet left.
    ui.side_panel_mode = SidePanelMode::CharacterStatus;
    // Presses run from y 45 to 147, drags from 30 to 234, and the wheel amount falls from 45
    // through 0 to -57, so both directions and both ends are reached.
    for (std::int32_t y = 45; y < 150; y += 3) {
        ClickStatusTextScrollBar(ui, 665, y);
        DragStatusTextScrollBar(ui, y * 2 - 60);
        WheelStatusText(ui, 600, y, 90 - y);
        const SDL_Rect thumb = GetStatusTextThumbRect(ui);
        // The top line and the thumb's y, 63 to 119, must hold after each round, for a short or
        // empty text too.
        if (ui.status_text_top_line > GetStatusTextMaxTop(ui) || thumb.y < 63 || thumb.y > 119) __builtin_trap();
    }
    BuildLegendLines(ui);
    return 0;
}
