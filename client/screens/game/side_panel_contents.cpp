/*
 * Draws what lies on the side panel's pages: inventory icons and rows, spell rows, equipment icons
 * and legend symbols. The Items and Spells pages share one walk over the used slots, which hands
 * each drawer a slot number and its place on the page. The icon and symbol drawers take a scale
 * and offset, so the same code serves the logical frame (1, 0, 0) and the later pass in window
 * pixels. AreSidePanelIconsHd decides which of the two draws the item and equipment icons; the
 * logical frame must be drawn first, as the window pass paints over it.
 */
#include "client/screens/game/side_panel_contents.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/interface_images.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/panel/side_panel_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "common/nearest.h"

namespace {

// The colours here hold red in the lowest byte and alpha in the highest, so 0xFFFF786E reads from
// its low end as 110, 120, 255.
constexpr std::uint32_t kSlotLetterColour = 0xFFFF786Eu;  // (110, 120, 255)
constexpr std::uint32_t kItemNameColour = 0xFF8EE0FFu;    // (255, 224, 142)
constexpr std::uint32_t kSpellColour = 0xFF000000u;       // black

// Items page text rows, from the panel's corner.
constexpr std::int32_t kItemRowX = 49;
constexpr std::int32_t kItemRowY = 47;
constexpr std::int32_t kItemRowHeight = 13;
// The letter prefix is part of this width. A row's text thus ends at 49 + 124 = 173 at most, one
// pixel before the clip's right edge at 174.
constexpr std::int32_t kItemRowTextWidth = 124;
constexpr std::int32_t kItemRowRight = 174;
// Three pixels more than the row height, so the clip does not cut glyph parts that reach below a
// 13-pixel row.
constexpr std::int32_t kItemRowClipHeight = 16;
// Spells page rows.
constexpr std::int32_t kSpellRowX = 41;
constexpr std::int32_t kSpellRowY = 48;
constexpr std::int32_t kSpellRowHeight = 14;

// The Legends page's symbol cells.
constexpr std::int32_t kLegendX = 516;
// The legend cells are placed in frame coordinates, not from the panel's corner like the rows
// above. A cell spans x 516 to 531, directly before the text of an entry's first line at x 532.
constexpr std::int32_t kLegendY = 52;
constexpr std::int32_t kLegendCellWidth = 16;
constexpr std::int32_t kLegendRowHeight = 12;

// Where an equipment icon goes, from the panel's corner. The icon is always centred over x; only
// its vertical placement varies.
struct EquipmentAnchor {
    std::int32_t x;
    std::int32_t y;
    bool centred_vertically;  // else the icon's top edge is at the anchor
};

// Indexed by equipment look, so the order must match that of the looks and colours arrays in the
// UI state.
constexpr std::array<EquipmentAnchor, kEquipmentLookCount> kEquipmentAnchors{{
    {96, 120, true},
    {122, 176, true},
    {71, 176, true},
    {34, 116, false},
    {34, 149, false},
}};

// Calls `draw(slot, n)` for the used slots of one page (the first `page` x `per_page` used slots skipped), n from 0.
template <typename Slots, typename Draw>
void ForEachSlotOfPage(const Slots& slots, std::int32_t page, std::int32_t per_page, Draw draw) {
    // Widened before multiplying, so a huge page number cannot overflow. A negative page counts as
    // the first.
    const std::int64_t skip = std::int64_t{std::max(page, 0)} * per_page;
    std::int64_t used = 0;
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].used) continue;
        // With 15 a page, page 1 skips 15 used slots: the 16th used slot gets n = 0, and the 31st
        // gives n = 15 and ends the walk. Unused slots do not advance the count, so gaps in the
        // inventory leave no gaps on the page.
        const std::int64_t n = used++ - skip;
        if (n < 0) continue;
        if (n >= per_page) return;
        // The callback gets the slot number from 1, which picks the letter and the entry, and the
        // page position from 0, which picks the place. The two differ as soon as a slot is unused
        // or a page is skipped.
        draw(static_cast<std::uint32_t>(i + 1), static_cast<std::int32_t>(n));
    }
}

// The icon's size at a factor, each side at least one pixel.
SDL_Rect FittedSize(std::int32_t w, std::int32_t h, double factor) {
    // A 50 x 20 icon at 36 / 50 = 0.72 becomes 36 x 14. The lower bound keeps a very thin icon
    // visible where rounding would give 0.
    return {0, 0, std::max(1, Nearest(w * factor)), std::max(1, Nearest(h * factor))};
}

// Places one icon by its position n on the page, in logical pixels first, and only then scales
// both the icon and its clip. Both are scaled by the same function, so the icon stays in its cell
// at other window sizes.
void DrawInventoryIcon(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& panel, const InventorySlot& slot,
                       std::int32_t n, float scale, float offset_x, float offset_y) {
    IconPlacement placement;
    SDL_Texture* texture = GetItemIconTexture(ui, renderer, slot.icon, slot.colour, placement);
    const std::int32_t w = placement.width;
    const std::int32_t h = placement.height;
    if (texture == nullptr || w <= 0 || h <= 0) return;
    SDL_Rect place;
    SDL_Rect clip;
    if (ui.item_icon_view) {
        const std::int32_t row = n / 3;
        const std::int32_t column = n % 3;
        // The smallest of the three factors wins, so the icon keeps its proportions, fits in both
        // directions and is never enlarged.
        place = FittedSize(w, h, std::min({36.0 / w, 36.0 / h, 1.0}));
        place.x = panel.x + 46 + 45 * column - place.w / 2;
        place.y = panel.y + 66 + 41 * row - place.h / 2;
        // For n = 4 (row 1, column 1) and the panel at (498, 14), the cell starts at (571, 103),
        // which is where the hit test expects it. Its centre is 18 pixels in, the 46 and 66 used
        // above, so these numbers must change together with those in side_panel_hit_tests.cpp.
        clip = {panel.x + 28 + 45 * column, panel.y + 48 + 41 * row, 36, 36};
    } else {
        // A 16 x 16 icon would fit at 0.75 but is held to 0.5 and drawn 8 x 8; a 40 x 40 icon gets
        // 0.3 and is drawn 12 x 12.
        place = FittedSize(w, h, std::min({12.0 / w, 12.0 / h, 0.5}));
        place.x = panel.x + 35 + (14 - place.w) / 2;
        place.y = panel.y + 49 + kItemRowHeight * n + (13 - place.h) / 2;
        clip = {panel.x + 35, panel.y + kItemRowY + kItemRowHeight * n, 14, 15};
    }
    const SDL_Rect scaled_clip = ScaleLogicalRect(clip, scale, offset_x, offset_y);
    const SDL_Rect scaled_place = ScaleLogicalRect(place, scale, offset_x, offset_y);
    SDL_RenderSetClipRect(renderer, &scaled_clip);
    SDL_RenderCopy(renderer, texture, nullptr, &scaled_place);
    SDL_RenderSetClipRect(renderer, nullptr);
}

// Draws the letter, then the name in what is left of the row.
void DrawItemRow(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& panel, const InventorySlot& slot,
                 std::uint32_t number, std::int32_t k) {
    const std::string letter = SlotLetter(number);
    const std::int32_t y = panel.y + kItemRowY + kItemRowHeight * k;
    DrawBitmapText(ui, renderer, letter + ":", panel.x + kItemRowX, y, kSlotLetterColour, false);
    // Measured with the blank that the drawn prefix leaves out, so the name starts one blank after
    // the colon and a wider letter shifts it to the right.
    const std::int32_t p = MeasureBitmapText(ui, letter + ": ");
    const std::int32_t xn = panel.x + kItemRowX + p;
    const std::string name = ShortenItemName(ui, slot.name, kItemRowTextWidth - p);
    const SDL_Rect clip{xn, y, panel.x + kItemRowRight - xn, kItemRowClipHeight};
    SDL_RenderSetClipRect(renderer, &clip);
    DrawBitmapText(ui, renderer, name, xn, y, kItemNameColour, true);
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace

// The logical frame and the window pass both ask this gate, one drawing when it is false and the
// other when it is true. The state it reads must therefore stay the same between the two, or the
// icons are missing or drawn twice for a frame.
bool AreSidePanelIconsHd(const UiState& ui) {
    return ui.side_panel_icons_hd && !ui.item_tooltip_open && !ui.minimap_full_map && !ui.reconnect_prompt_open &&
           (!IsDialogOrMarketOpen(ui) || IsItemMixDialogOpen(ui));
}

// Position and size are rounded separately, so equal sizes stay equal wherever they stand, but a
// right edge may miss its own rounding by a pixel: x 1 and width 1 at 1.4 give x 1 and width 1,
// ending at 2, while 2.8 rounds to 3.
SDL_Rect ScaleLogicalRect(const SDL_Rect& rect, float scale, float offset_x, float offset_y) {
    const float s = scale >= 1.0f ? scale : 1.0f;  // not a number counts as 1 too
    const auto edge = [s](std::int32_t value, float offset) { return Nearest(static_cast<float>(value) * s + offset); };
    const auto size = [s](std::int32_t value) { return std::max(1, Nearest(static_cast<float>(value) * s)); };
    return {edge(rect.x, offset_x), edge(rect.y, offset_y), size(rect.w), size(rect.h)};
}

void DrawItemsPage(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& panel) {
    if (renderer == nullptr) return;
    if (!AreSidePanelIconsHd(ui)) DrawInventoryIcons(ui, renderer, panel, 1.0f, 0.0f, 0.0f);
    // The grid view has no text, so only the icons are drawn.
    if (ui.item_icon_view) return;
    ForEachSlotOfPage(ui.inventory, ui.item_page, kItemsPerPage, [&](std::uint32_t number, std::int32_t k) {
        DrawItemRow(ui, renderer, panel, ui.inventory[number - 1], number, k);
    });
}

// Unlike item names, spell names are neither shortened nor clipped to the row.
void DrawSpellsPage(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& panel) {
    if (renderer == nullptr) return;
    ForEachSlotOfPage(ui.spells, ui.spell_page, kSpellsPerPage, [&](std::uint32_t number, std::int32_t k) {
        DrawBitmapText(ui, renderer, SlotLetter(number) + ": " + ui.spells[number - 1].name, panel.x + kSpellRowX,
                       panel.y + kSpellRowY + kSpellRowHeight * k, kSpellColour, false);
    });
}

void DrawInventoryIcons(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& panel, float scale, float offset_x,
                        float offset_y) {
    if (renderer == nullptr) return;
    ForEachSlotOfPage(ui.inventory, ui.item_page, kItemsPerPage, [&](std::uint32_t number, std::int32_t n) {
        DrawInventoryIcon(ui, renderer, panel, ui.inventory[number - 1], n, scale, offset_x, offset_y);
    });
}

void DrawEquipmentIcons(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& panel, float scale, float offset_x,
                        float offset_y) {
    if (renderer == nullptr) return;
    // Looks and colours must come from the same character, as they are paired by index below.
    const EquipmentLooks& looks = ui.profile_is_other ? ui.profile_equipment_looks : ui.own_equipment_looks;
    const EquipmentColours& colours = ui.profile_is_other ? ui.profile_equipment_colours : ui.own_equipment_colours;
    const std::uint64_t frame_count = GetBankFrameCount(ui.image_cache.item_bank);
    for (std::size_t i = 0; i < kEquipmentLookCount; ++i) {
        // The sum is cut back to 16 bits: look 5 names icon 16389, and look 0xC001 wraps round to
        // icon 1.
        const auto icon = static_cast<std::uint16_t>(static_cast<std::uint16_t>(looks[i]) + 0x4000u);
        if (icon >= frame_count) continue;
        IconPlacement placement;
        SDL_Texture* texture = GetItemIconTexture(ui, renderer, icon, colours[i], placement);
        const std::int32_t w = placement.width;
        const std::int32_t h = placement.height;
        if (texture == nullptr || w <= 0 || h <= 0) continue;
        const EquipmentAnchor& anchor = kEquipmentAnchors[i];
        const SDL_Rect place{panel.x + anchor.x - w / 2, panel.y + anchor.y - (anchor.centred_vertically ? h / 2 : 0),
                             w, h};
        const SDL_Rect scaled = ScaleLogicalRect(place, scale, offset_x, offset_y);
        // Nearest-pixel mode is set on the texture itself, which stays in use after this call, so
        // it is put back to linear right after the copy.
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
        SDL_RenderCopy(renderer, texture, nullptr, &scaled);
        SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    }
}

void DrawSidePanelIconsHd(UiState& ui, SDL_Renderer* renderer, float scale, float offset_x, float offset_y) {
    if (renderer == nullptr || !AreSidePanelIconsHd(ui)) return;
    if (ui.side_panel_mode == SidePanelMode::Items) {
        DrawInventoryIcons(ui, renderer, kSidePanelRect, scale, offset_x, offset_y);
    } else if (ui.side_panel_mode == SidePanelMode::Equipments) {
        DrawEquipmentIcons(ui, renderer, kSidePanelRect, scale, offset_x, offset_y);
    }
}

void DrawLegendSymbol(UiState& ui, SDL_Renderer* renderer, std::uint8_t symbol, std::int32_t row, float scale,
                      float offset_x, float offset_y) {
    SDL_Texture* texture = GetSymbolImageTexture(ui, renderer, "SYMBOLS", symbol);
    int w = 0;
    int h = 0;
    if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return;
    const std::int32_t y = kLegendY + kLegendRowHeight * row;
    // A symbol larger than the cell gives a negative margin and sticks out evenly on both sides: a
    // width of 20 starts 2 pixels left of the cell.
    const SDL_Rect place{kLegendX + (kLegendCellWidth - w) / 2, y + (kLegendRowHeight - h) / 2, w, h};
    const SDL_Rect scaled = ScaleLogicalRect(place, scale, offset_x, offset_y);
    SDL_RenderCopy(renderer, texture, nullptr, &scaled);
}

// The Legends page draws its symbols in the logical frame too, whatever this flag says, so this
// pass paints sharper ones over them. The gate is stricter than the icons' one: an item mix dialog
// also stops it.
void DrawLegendSymbolsHd(UiState& ui, SDL_Renderer* renderer, float scale, float offset_x, float offset_y) {
    if (renderer == nullptr || !ui.legend_symbols_hd || IsDialogOrMarketOpen(ui) ||
        ui.side_panel_mode != SidePanelMode::Legends) {
        return;
    }
    const std::vector<LegendLine>& lines = BuildLegendLines(ui);
    // Limited in a local copy only; the stored scroll position is corrected when the page itself
    // is drawn. Both must give the same top line, or the symbols would stand beside the wrong
    // text.
    const std::uint64_t top = std::min<std::uint64_t>(ui.legend_top_line, GetLegendMaxTop(ui));
    for (std::uint64_t i = 0; i < kLegendLines && top + i < lines.size(); ++i) {
        const LegendLine& line = lines[top + i];
        if (line.first_line) {
            DrawLegendSymbol(ui, renderer, line.symbol, static_cast<std::int32_t>(i), scale, offset_x, offset_y);
        }
    }
}
