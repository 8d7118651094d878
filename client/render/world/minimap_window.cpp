/*
 * Lays out and draws the minimap window from the UI state and the world, and turns wheel and click
 * input into changes of that state. The UI state is the link between the two halves: the input
 * handlers store levels and switches, and the next draw reads them. Drawing goes from the frame to
 * the map picture, then to warp labels or a tooltip, and ends with the border and title bar, so
 * later parts lie over earlier ones. Drawing and hit testing take their rectangles from the same
 * functions, which keeps a click matched to what is on screen.
 */
#include "client/render/world/minimap_window.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/world/minimap_map.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/streamed_map.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

// The window and picture rectangles are all absolute screen positions, so moving a window means
// moving its picture by the same amount. Here 20 + 6 = 26 and 22 + 21 = 43 give the picture's
// corner.
constexpr SDL_Rect kSmallWindow{20, 22, 204, 183};
constexpr SDL_Rect kWholeWindow{4, 4, 696, 472};
// Under the title bar; the small window keeps a line below its picture for the zoom hint.
constexpr SDL_Rect kSmallMap{26, 43, 192, 144};
constexpr SDL_Rect kWholeMap{10, 25, 684, 445};
// Indexed by the zoom level. With 24 px cells at 100 %, the 192 x 144 picture spans 8 x 6 cells;
// at 25 % the cells are 6 px and it spans 32 x 24.
constexpr std::array<std::int32_t, 4> kZoomPercents{25, 50, 75, 100};
constexpr std::array<std::uint8_t, 4> kOpacities{96, 144, 200, 255};
constexpr std::int32_t kLabelHeight = 31;
constexpr int kMaxLabelMoves = 8;
// Compared with dx * dx + dy * dy, which avoids a square root: a marker 7 px straight across gives
// 49 and counts, one 5 px off on both axes gives 50 and does not.
constexpr std::int64_t kTooltipReach = 49;  // squared pixels

// Text colours as the bitmap font takes them: red in the low byte, alpha in the high one.
constexpr std::uint32_t TextColour(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // Each channel is widened to 32 bits before its shift. For example, (245, 220, 165) becomes
    // 0xFFA5DCF5.
    return 0xFF000000u | std::uint32_t{b} << 16 | std::uint32_t{g} << 8 | r;
}

// Brings a stored level into the index range of the four-entry tables, so -1 reads as 0 and 7 as
// 3. Adding a level means changing this bound, the tables and the modulo in HandleMinimapClick
// together.
std::int32_t Level(std::int32_t value) {
    return std::clamp(value, 0, 3);
}

// The right and bottom edges are outside: the small window, 204 px wide from x = 20, takes x from
// 20 to 223.
bool Contains(const SDL_Rect& rect, std::int32_t x, std::int32_t y) {
    return x >= rect.x && x < rect.x + rect.w && y >= rect.y && y < rect.y + rect.h;
}

std::string WarpName(const WarpEntry& warp) {
    return warp.name.empty() ? "Map " + std::to_string(warp.name_key) : warp.name;
}

// Fills in the texts and their widths but leaves the box at zero, since labels and tooltips are
// placed by different rules. The widths are kept because the drawing code needs them again to
// centre the lines.
WarpLabel MakeLabel(const UiState& ui, const WarpEntry& warp) {
    WarpLabel label;
    label.name = WarpName(warp);
    label.cell = "(" + std::to_string(warp.x) + ", " + std::to_string(warp.y) + ")";
    label.name_width = MeasureBitmapText(ui, label.name);
    label.cell_width = MeasureBitmapText(ui, label.cell);
    return label;
}

// Boxes that merely share an edge do not intersect, so a label moved down by exactly its own
// height clears one that had the same top.
bool MeetsAny(const SDL_Rect& box, const std::vector<WarpLabel>& placed) {
    return std::any_of(placed.begin(), placed.end(),
                       [&](const WarpLabel& other) { return SDL_HasIntersection(&box, &other.box) == SDL_TRUE; });
}

void DrawWarpLabels(UiState& ui, SDL_Renderer* renderer, const WorldState& world, const SDL_Rect& map) {
    // The box fill has an alpha of 202, which takes effect only with blending on, and
    // DrawMinimapMap has left it off.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    for (const WarpLabel& label : LayoutWarpLabels(ui, world, map)) {
        FillRect(renderer, label.box, {18, 8, 28, 202});
        DrawBitmapText(ui, renderer, label.name, label.box.x + (label.box.w - label.name_width) / 2, label.box.y,
                       TextColour(238, 190, 255), true);
        DrawBitmapText(ui, renderer, label.cell, label.box.x + (label.box.w - label.cell_width) / 2, label.box.y + 13,
                       TextColour(224, 210, 238), true);
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void DrawWarpTooltip(UiState& ui, SDL_Renderer* renderer, const WorldState& world, const SDL_Rect& map) {
    WarpLabel tooltip;
    if (!LayoutWarpTooltip(ui, world, map, tooltip)) return;
    const SDL_Rect& box = tooltip.box;
    FillRect(renderer, box, {20, 24, 70, 226});
    OutlineRect(renderer, box, {102, 126, 216, 255});
    DrawBitmapText(ui, renderer, tooltip.name, box.x + (box.w - tooltip.name_width) / 2, box.y + 1,
                   TextColour(245, 240, 255), true);
    DrawBitmapText(ui, renderer, tooltip.cell, box.x + (box.w - tooltip.cell_width) / 2, box.y + 14,
                   TextColour(218, 224, 255), true);
}

void DrawTitleButtons(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& window) {
    const bool whole = ui.minimap_full_map;
    const std::array<std::string_view, kMinimapButtonCount> labels{"A", "W", "L", whole ? "-" : "+", "X"};
    // Only the W and L buttons have an off state; the other three keep the bright outline.
    const std::array<bool, kMinimapButtonCount> lit{true, ui.minimap_w_on, ui.minimap_l_on, true, true};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    for (int i = 0; i < kMinimapButtonCount; ++i) {
        const SDL_Rect box = GetMinimapButtonRect(window, i);
        FillRect(renderer, box, {80, 43, 16, 245});
        OutlineRect(renderer, box, lit[i] ? SDL_Color{224, 164, 61, 255} : SDL_Color{94, 78, 78, 255});
        const std::int32_t width = MeasureBitmapText(ui, labels[i]);
        DrawBitmapText(ui, renderer, labels[i], box.x - 2 + (16 - width) / 2, box.y, TextColour(245, 220, 165), true);
    }
}

}  // namespace

SDL_Rect GetMinimapWindowRect(bool whole) {
    return whole ? kWholeWindow : kSmallWindow;
}

SDL_Rect GetMinimapMapRect(bool whole) {
    return whole ? kWholeMap : kSmallMap;
}

SDL_Rect GetMinimapButtonRect(const SDL_Rect& window, int index) {
    // The offset 93 is four steps of 18, the last button's 16 px and a 5 px margin. In the small
    // window the buttons start at x = 131 and the last one ends at 219, with the window's edge at
    // 224.
    return {window.x + window.w - 93 + 18 * index, window.y + 3, 16, 15};
}

std::int32_t GetMinimapZoomPercent(const UiState& ui) {
    return kZoomPercents[static_cast<std::size_t>(Level(ui.minimap_zoom))];
}

std::uint8_t GetMinimapOpacity(const UiState& ui) {
    return kOpacities[static_cast<std::size_t>(Level(ui.minimap_a_mode))];
}

std::string GetMinimapTitle(const UiState& ui, const WorldState& world) {
    if (ui.minimap_full_map) return "MINIMAP - SELURUH PETA";
    return "MAP " + std::to_string(GetMinimapZoomPercent(ui)) + "% " + std::to_string(GetLocalCellX(world)) + "," +
           std::to_string(GetLocalCellY(world));
}

std::vector<WarpLabel> LayoutWarpLabels(const UiState& ui, const WorldState& world, const SDL_Rect& map) {
    const auto [map_width, map_height] = GetMapSize(world);
    // The 32 is the label height plus one pixel, so a label stays clear of the picture's bottom
    // row. In the whole-map picture the top ranges from 26 to 438.
    const auto clamp_top = [&](std::int32_t top) { return std::min(map.y + map.h - 32, std::max(map.y + 1, top)); };
    std::vector<WarpLabel> labels;
    for (const WarpEntry& warp : world.warps) {
        WarpLabel label = MakeLabel(ui, warp);
        // The cell line names the cell exactly, so a cell already labelled shows as a cell line already placed.
        const bool taken = std::any_of(labels.begin(), labels.end(), [&](const WarpLabel& other) {
            // Comparing names also joins nameless warps with the same key, as both read "Map
            // <key>".
            return other.cell == label.cell || other.name == label.name;
        });
        if (taken) continue;

        const SDL_Point point = GetWholeMapPoint(map, map_width, map_height, warp.x, warp.y);
        const std::int32_t width = std::max(label.name_width, label.cell_width);
        // The inner limits place the text and the final 4 takes off the box's left padding, so an
        // unclamped box starts one pixel right of the warp's point.
        const std::int32_t left = std::min(map.x + map.w - width - 4, std::max(map.x + 4, point.x + 5)) - 4;
        label.box = {left, clamp_top(point.y - 8), width + 8, kLabelHeight};
        // The bound is what ends the loop at the bottom of the picture, where clamp_top keeps
        // returning the same top. A label that still meets another after its last move is placed
        // there anyway.
        for (int moves = 0; moves < kMaxLabelMoves && MeetsAny(label.box, labels); ++moves) {
            label.box.y = clamp_top(label.box.y + kLabelHeight);
        }
        labels.push_back(std::move(label));
    }
    return labels;
}

bool LayoutWarpTooltip(const UiState& ui, const WorldState& world, const SDL_Rect& map, WarpLabel& tooltip) {
    const auto [map_width, map_height] = GetMapSize(world);
    const WarpEntry* nearest = nullptr;
    SDL_Point nearest_point{0, 0};
    // Starting at the reach lets the single comparison below test both for being close enough and
    // for being nearest.
    std::int64_t nearest_distance = kTooltipReach;
    for (const WarpEntry& warp : world.warps) {
        const SDL_Point point = GetWholeMapPoint(map, map_width, map_height, warp.x, warp.y);
        // The subtraction and squares are done in 64 bits because a warp's point may lie far
        // outside the picture.
        const std::int64_t dx = std::int64_t{point.x} - ui.minimap_pointer_x;
        const std::int64_t dy = std::int64_t{point.y} - ui.minimap_pointer_y;
        const std::int64_t distance = dx * dx + dy * dy;
        if (distance <= nearest_distance) {
            nearest = &warp;
            nearest_point = point;
            nearest_distance = distance;
        }
    }
    // The caller's tooltip is left untouched in this case.
    if (nearest == nullptr) return false;

    tooltip = MakeLabel(ui, *nearest);
    const std::int32_t width = std::max(tooltip.name_width, tooltip.cell_width) + 12;
    const std::int32_t left = std::min(map.x + map.w - width - 1, std::max(map.x + 1, nearest_point.x + 6));
    // The 33 px box normally ends 5 px above the point. Near the top edge it goes below instead:
    // in the whole-map picture a point at y = 50 would give 12, less than 26, so the top becomes
    // 56.
    std::int32_t top = nearest_point.y - 38;
    if (top < map.y + 1) top = nearest_point.y + 6;
    top = std::min(map.y + map.h - 34, std::max(map.y + 1, top));
    tooltip.box = {left, top, width, 33};
    return true;
}

void DrawMinimapWindow(UiState& ui, SDL_Renderer* renderer, WorldState& world) {
    if (!ui.minimap_shown || renderer == nullptr) return;
    const bool whole = ui.minimap_full_map;
    const SDL_Rect window = GetMinimapWindowRect(whole);
    const SDL_Rect map = GetMinimapMapRect(whole);
    GetOcclusionRects(ui).push_back(window);

    // The small window lets the scene show through; the whole-map view covers it.
    SDL_SetRenderDrawBlendMode(renderer, whole ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    FillRect(renderer, window, {31, 20, 10, static_cast<Uint8>(whole ? 255 : 224)});
    OutlineRect(renderer, window, {181, 111, 38, 255});
    OutlineRect(renderer, {window.x + 2, window.y + 2, window.w - 4, window.h - 4}, {92, 51, 19, 255});

    DrawMinimapMap(world, renderer, map, GetMinimapZoomPercent(ui), GetMinimapOpacity(ui), whole, ui.minimap_w_on);
    if (whole && ui.minimap_l_on) DrawWarpLabels(ui, renderer, world, map);
    // The tooltip shows the same two lines as a label, so it appears only while labels are off,
    // and only while the markers it belongs to are on.
    if (whole && ui.minimap_w_on && !ui.minimap_l_on && Contains(map, ui.minimap_pointer_x, ui.minimap_pointer_y)) {
        DrawWarpTooltip(ui, renderer, world, map);
    }
    // Blending has to be turned on again for the border's alpha of 235, as the map, label and
    // tooltip drawing above can leave it off. The border comes after the map so that the picture
    // does not cover it.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    OutlineRect(renderer, map, {230, 174, 75, 235});
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);

    DrawBitmapText(ui, renderer, GetMinimapTitle(ui, world), window.x + 6, window.y + 4, TextColour(245, 218, 156),
                   true);
    if (!whole) {
        DrawBitmapText(ui, renderer, "Wheel: zoom", window.x + 6, map.y + map.h + 2, TextColour(210, 190, 145), true);
    }
    DrawTitleButtons(ui, renderer, window);
}

bool HandleMinimapWheel(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t delta) {
    if (!ui.minimap_shown || delta == 0) return false;
    if (!Contains(GetMinimapWindowRect(ui.minimap_full_map), x, y)) return false;
    // The size of delta does not matter, only its sign. The turn is taken even when the level is
    // already at its limit, and in the whole-map view it changes the level that the small window
    // will use next.
    ui.minimap_zoom = Level(ui.minimap_zoom + (delta >= 1 ? 1 : -1));
    return true;
}

bool HandleMinimapClick(UiState& ui, std::int32_t x, std::int32_t y) {
    if (!ui.minimap_shown) return false;
    const SDL_Rect window = GetMinimapWindowRect(ui.minimap_full_map);
    if (!Contains(window, x, y)) return ui.minimap_full_map;
    for (int i = 0; i < kMinimapButtonCount; ++i) {
        if (!Contains(GetMinimapButtonRect(window, i), x, y)) continue;
        // The case numbers follow the order of the labels and lit arrays in DrawTitleButtons;
        // reordering one means reordering all.
        switch (i) {
            case 0:
                // Clamping before the step keeps the result within 0..3 even from a stray stored
                // value; level 3 wraps to 0, taking the opacity from 255 back to 96.
                ui.minimap_a_mode = (Level(ui.minimap_a_mode) + 1) % 4;
                break;
            case 1:
                ui.minimap_w_on = !ui.minimap_w_on;
                break;
            case 2:
                ui.minimap_l_on = !ui.minimap_l_on;
                break;
            case 3:
                ui.minimap_full_map = !ui.minimap_full_map;
                break;
            default:
                ui.minimap_shown = false;
                // Clearing this as well makes the window come back in its small form when it is
                // shown again.
                ui.minimap_full_map = false;
                break;
        }
        break;
    }
    return true;
}
