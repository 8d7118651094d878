/*
 * Draws the world map page and selects a destination on it. The click and the drawing both advance
 * the cursor first, then ask for the view and project each destination through it, so that presses
 * are tested against points worked out the same way as those on screen. A click only records the
 * selected index and that a choice was made. The player's own character is drawn last, as the
 * marker at the cursor position.
 */
#include "client/screens/dialogs/world_map_dialog.h"

#include <array>
#include <optional>

#include "client/render/characters/classic_character.h"
#include "client/render/text/bitmap_text.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/interface_images.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

constexpr const char* kMapIconImage = "WMICON";
constexpr std::uint64_t kSelectedIconFrame = 0;
constexpr std::uint64_t kOtherIconFrame = 1;
constexpr SDL_Color kSelectedLabel{184, 45, 25, 224};
constexpr SDL_Color kOtherLabel{104, 26, 19, 64};
constexpr std::uint32_t kLabelText = 0xFFCFF1FFu;  // (255, 241, 207)
constexpr std::int32_t kLabelPadding = 12;
constexpr std::int32_t kLabelHeight = 14;
constexpr std::int32_t kMarkerDrop = 5;
// Pose 0 comes between poses 1 and 2. At 100 ms a step the cycle takes 400 ms.
constexpr std::array<std::int32_t, 4> kWalkSteps = {0, 1, 0, 2};
constexpr std::uint64_t kWalkStepMs = 100;

// Points slightly outside the frame are kept because their pictures may still reach into it: the
// label ends 30 pixels below its point, which is the margin at the top, and the icon reaches 16 to
// each side.
bool IsNearFrame(const SDL_Point& point, const SDL_Rect& dialog) {
    return point.x >= dialog.x - 20 && point.x < dialog.x + dialog.w + 20 && point.y >= dialog.y - 30 &&
           point.y < dialog.y + dialog.h + 20;
}

SDL_Point DestinationPoint(const SDL_Rect& view, const SDL_Rect& dialog, const WorldMapDestination& destination) {
    return WorldMapScreenPoint(view, dialog, destination.x, destination.y);
}

void DrawDestination(UiState& ui, SDL_Renderer* renderer, const WorldMapDestination& destination,
                     const SDL_Point& point, bool selected) {
    // The selected destination shows its icon only while the cursor is moving; at rest it keeps
    // just the label.
    if (!selected || ui.world_map_cursor_moving) {
        DrawInterfaceImage(ui, renderer, kMapIconImage, selected ? kSelectedIconFrame : kOtherIconFrame,
                           {point.x - 16, point.y - 17, 33, 34});
    }
    const std::int32_t width = MeasureBitmapText(ui, destination.name);
    // The box grows with the name and stays centred under the point, starting right below the
    // icon, which ends 16 pixels down.
    const SDL_Rect box{point.x - (width + kLabelPadding) / 2, point.y + 17, width + kLabelPadding, kLabelHeight};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    FillRect(renderer, box, selected ? kSelectedLabel : kOtherLabel);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    DrawBitmapText(ui, renderer, destination.name, box.x + 4, box.y + 1, kLabelText, true);
}

}  // namespace

bool ClickWorldMap(UiState& ui, std::int32_t x, std::int32_t y) {
    if (ui.dialog_kind != DialogKind::WorldMap || ui.world_map_destinations.empty()) return false;
    AnimateWorldMapCursor(ui, GetUiTicks());
    const SDL_Rect dialog = GetDialogRect(ui);
    const SDL_Rect view = GetWorldMapView(ui, dialog);
    std::optional<std::size_t> hit;
    std::int64_t hit_distance = 0;
    for (std::size_t i = 0; i < ui.world_map_destinations.size(); ++i) {
        const SDL_Point point = DestinationPoint(view, dialog, ui.world_map_destinations[i]);
        // The area is 76 by 78 pixels around the point and reaches further up than down. The right
        // and lower limits are excluded.
        if (x < point.x - 38 || x >= point.x + 38 || y < point.y - 50 || y >= point.y + 28) continue;
        const std::int64_t dx = std::int64_t{x} - point.x;
        const std::int64_t dy = std::int64_t{y} - point.y;
        const std::int64_t distance = dx * dx + dy * dy;
        // Areas may overlap, so the nearest point wins. On a tie <= prefers the later destination,
        // which is also drawn over the earlier one.
        if (!hit || distance <= hit_distance) {
            hit = i;
            hit_distance = distance;
        }
    }
    if (!hit) return false;
    ui.world_map_selected = *hit;
    ui.world_map_chosen = true;
    return true;
}

void DrawWorldMapDialog(UiState& ui, SDL_Renderer* renderer, WorldState& world, const SDL_Rect& dialog) {
    const std::uint64_t now = GetUiTicks();
    AnimateWorldMapCursor(ui, now);
    const SDL_Rect view = GetWorldMapView(ui, dialog);
    if (SDL_Texture* picture = GetInterfaceImageTexture(ui, renderer, ui.world_map_name, 0)) {
        // The view is the part of the picture to show, and SDL stretches it over the whole dialog.
        // Without a texture the destinations and the marker are still drawn.
        SDL_RenderCopy(renderer, picture, &view, &dialog);
    }
    for (std::size_t i = 0; i < ui.world_map_destinations.size(); ++i) {
        const WorldMapDestination& destination = ui.world_map_destinations[i];
        const SDL_Point point = DestinationPoint(view, dialog, destination);
        if (IsNearFrame(point, dialog)) DrawDestination(ui, renderer, destination, point, i == ui.world_map_selected);
    }
    if (ui.world_map_destinations.empty()) return;
    const SDL_Point marker = WorldMapScreenPoint(view, dialog, ui.world_map_cursor_x, ui.world_map_cursor_y);
    std::uint64_t t = now;
    // While the cursor moves, the steps count from the start of the move, so each walk begins with
    // the first pose. A start not yet passed counts as 0, since the unsigned difference would
    // wrap. At rest the clock itself drives the steps.
    if (ui.world_map_cursor_moving) t = now > ui.world_map_cursor_start ? now - ui.world_map_cursor_start : 0;
    DrawOwnClassicCharacter(world, renderer, marker.x, marker.y + kMarkerDrop, ui.world_map_cursor_frame,
                            kWalkSteps[(t / kWalkStepMs) % kWalkSteps.size()]);
}
