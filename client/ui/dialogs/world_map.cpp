/*
 * Works on the world map fields of UiState and draws nothing itself. An accepted packet fills the
 * destination list; an arrow key then picks the next destination by score and starts a timed walk
 * from the marker's present position. AnimateWorldMapCursor turns the time since that start into a
 * position and must be called again as time passes, or the marker stays where it was. The view and
 * screen point functions derive their geometry from that position. Confirming only sets a flag,
 * which TakeWorldMapTravel later turns into one travel request.
 */
#include "client/ui/dialogs/world_map.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/server_dialog.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "common/ascii_case.h"
#include "common/nearest.h"
#include "common/packet_reader.h"

namespace {

struct WorldMapPicture {
    std::string_view name;
    std::int32_t width;
    std::int32_t height;
};

// The pictures a world map can show, with the size of frame 0 of their image sets.
constexpr std::array<WorldMapPicture, 3> kWorldMapPictures = {{
    {"WM", 1034, 850},
    {"WM2", 640, 670},
    {"WM3", 640, 480},
}};

constexpr float kMoveMsPerPixel = 3.0f;
constexpr float kStandingDistance = 0.5f;
constexpr std::uint8_t kFacingUp = 0;
constexpr std::uint8_t kFacingRight = 1;
constexpr std::uint8_t kFacingDown = 2;
constexpr std::uint8_t kFacingLeft = 3;

std::optional<WorldMapPicture> FindPicture(std::string_view name) {
    // The match is exact, so the caller has to upper-case the received name first.
    for (const WorldMapPicture& picture : kWorldMapPictures) {
        if (picture.name == name) return picture;
    }
    return std::nullopt;
}

bool ReadDestination(PacketReader& reader, WorldMapDestination& destination) {
    std::uint16_t values = 0;
    // The && chain reads the fields in wire order and stops at the first failure. The last count
    // is in 16-bit values, so 3 means 6 bytes to skip.
    return ReadU16(reader, destination.x) && ReadU16(reader, destination.y) &&
           ReadShortString(reader, destination.name) && ReadU32(reader, destination.map) &&
           ReadU16(reader, destination.cell_x) && ReadU16(reader, destination.cell_y) && ReadU16(reader, values) &&
           SkipBytes(reader, std::size_t{2} * values);
}

bool IsWorldMapOpen(const UiState& ui) {
    return ui.dialog_kind == DialogKind::WorldMap;
}

void PlaceMarker(UiState& ui, float x, float y) {
    ui.world_map_cursor_x = x;
    ui.world_map_cursor_y = y;
}

// The destination the arrow key leads to from the selected one; none when no destination lies that way.
std::optional<std::size_t> FindDestinationTowards(const UiState& ui, std::int64_t dx, std::int64_t dy) {
    // The caller must make sure that the list is not empty and the selection is in range, since
    // both are used here unchecked.
    const std::vector<WorldMapDestination>& all = ui.world_map_destinations;
    const WorldMapDestination& from = all[ui.world_map_selected];
    // The first pass looks only inside the 45 degree cone. The second accepts anything ahead, so a
    // destination far to the side is reached only when the cone is empty.
    for (const bool within_cone : {true, false}) {
        std::optional<std::size_t> best;
        std::int64_t best_score = 0;
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (i == ui.world_map_selected) continue;
            const std::int64_t ox = std::int64_t{all[i].x} - from.x;
            const std::int64_t oy = std::int64_t{all[i].y} - from.y;
            const std::int64_t along = dx * ox + dy * oy;
            const std::int64_t across = dx != 0 ? oy : ox;
            if (along <= 0 || (within_cone && std::llabs(across) > along)) continue;
            // Distance to the side weighs four times as much as distance ahead. From (100, 100)
            // going right, (150, 120) scores 2500 + 4 * 400 = 4100 and (160, 100) scores 3600, so
            // the second wins although it is farther away.
            const std::int64_t score = along * along + 4 * across * across;
            if (!best || score < best_score) {
                best = i;
                best_score = score;
            }
        }
        if (best) return best;
    }
    return std::nullopt;
}

}  // namespace

bool ApplyWorldMapPacket(UiState& ui, std::span<const std::uint8_t> payload) {
    PacketReader reader = MakePacketReader(payload);
    std::string name;
    std::uint8_t count = 0;
    if (payload.size() < 3 || payload[0] == 0 || !ReadShortString(reader, name)) return false;
    name = UpperAscii(name);
    const std::optional<WorldMapPicture> picture = FindPicture(name);
    if (!picture || !ReadU8(reader, count) || !SkipBytes(reader, 1)) return false;
    // The records are parsed into locals and the interface is touched only after the last check,
    // so a record cut short cannot leave a half-filled map behind.
    std::vector<WorldMapDestination> destinations(count);
    for (WorldMapDestination& destination : destinations) {
        if (!ReadDestination(reader, destination)) return false;
    }
    if (RemainingBytes(reader) > 1) return false;

    OpenServerDialog(ui, DialogKind::WorldMap, -1);
    ui.world_map_name = std::move(name);
    ui.world_map_width = picture->width;
    ui.world_map_height = picture->height;
    ui.world_map_destinations = std::move(destinations);
    ui.world_map_selected = 0;
    ui.world_map_chosen = false;
    ui.world_map_cursor_frame = kFacingDown;
    ui.world_map_cursor_moving = false;
    ui.world_map_cursor_start = 0;
    ui.world_map_cursor_ms = 0;
    if (!ui.world_map_destinations.empty()) {
        const float x = ui.world_map_destinations.front().x;
        const float y = ui.world_map_destinations.front().y;
        PlaceMarker(ui, x, y);
        ui.world_map_cursor_from_x = ui.world_map_cursor_to_x = x;
        ui.world_map_cursor_from_y = ui.world_map_cursor_to_y = y;
    }
    // The map fills the view from its corner.
    ui.dialog_x = 0;
    ui.dialog_y = 0;
    return true;
}

SDL_Rect CenterRectInArea(std::int32_t area_width, std::int32_t area_height, std::int32_t width, std::int32_t height,
                          float center_x, float center_y) {
    // The size is capped first, which keeps the upper limits of the corner from falling below 0,
    // as std::clamp requires. For a 1034x850 picture seen through 704x480 with the centre at (100,
    // 800), the corner would be (-252, 560) and is limited to (0, 370).
    const std::int32_t w = std::min(width, area_width);
    const std::int32_t h = std::min(height, area_height);
    const std::int32_t x = std::clamp(Nearest(center_x - static_cast<float>(w) * 0.5f), 0, std::max(area_width - w, 0));
    const std::int32_t y =
        std::clamp(Nearest(center_y - static_cast<float>(h) * 0.5f), 0, std::max(area_height - h, 0));
    return {x, y, w, h};
}

SDL_Rect GetWorldMapView(const UiState& ui, const SDL_Rect& dialog) {
    return CenterRectInArea(ui.world_map_width, ui.world_map_height, dialog.w, dialog.h, ui.world_map_cursor_x,
                            ui.world_map_cursor_y);
}

SDL_Point WorldMapScreenPoint(const SDL_Rect& view, const SDL_Rect& dialog, float x, float y) {
    // The view is stretched to the dialog: a view 640 pixels wide in a dialog of 704 puts picture
    // x 320 at 352. The divisor is at least 1, so an empty view does not divide by zero.
    const float sx =
        (x - static_cast<float>(view.x)) * static_cast<float>(dialog.w) / static_cast<float>(std::max(view.w, 1));
    const float sy =
        (y - static_cast<float>(view.y)) * static_cast<float>(dialog.h) / static_cast<float>(std::max(view.h, 1));
    return {dialog.x + Nearest(sx), dialog.y + Nearest(sy)};
}

bool MoveWorldMapSelection(UiState& ui, std::int32_t dx, std::int32_t dy) {
    if (!IsWorldMapOpen(ui) || ui.world_map_destinations.empty() || (dx == 0 && dy == 0)) return false;
    if (ui.world_map_selected >= ui.world_map_destinations.size()) ui.world_map_selected = 0;
    // The arrow keys give unit steps; anything larger counts as its direction, so the scores stay in 64 bits.
    const std::optional<std::size_t> target = FindDestinationTowards(ui, std::clamp(dx, -1, 1), std::clamp(dy, -1, 1));
    if (!target) return false;

    const std::uint64_t now = GetUiTicks();
    // Brings the marker up to `now` first, because its position becomes the start of the new walk.
    // Without this, a key pressed in mid-walk would start from wherever the last animation call
    // left the marker.
    AnimateWorldMapCursor(ui, now);
    ui.world_map_selected = *target;
    const WorldMapDestination& destination = ui.world_map_destinations[*target];
    ui.world_map_cursor_from_x = ui.world_map_cursor_x;
    ui.world_map_cursor_from_y = ui.world_map_cursor_y;
    ui.world_map_cursor_to_x = destination.x;
    ui.world_map_cursor_to_y = destination.y;
    const float delta_x = ui.world_map_cursor_to_x - ui.world_map_cursor_from_x;
    const float delta_y = ui.world_map_cursor_to_y - ui.world_map_cursor_from_y;
    if (std::fabs(delta_x) >= std::fabs(delta_y)) {
        ui.world_map_cursor_frame = delta_x >= 0.0f ? kFacingRight : kFacingLeft;
    } else {
        ui.world_map_cursor_frame = delta_y >= 0.0f ? kFacingDown : kFacingUp;
    }
    const float distance = std::sqrt(delta_x * delta_x + delta_y * delta_y);
    ui.world_map_cursor_start = now;
    ui.world_map_cursor_ms = static_cast<std::uint64_t>(
        std::clamp<std::int64_t>(Nearest(distance * kMoveMsPerPixel), kWorldMapMinMoveMs, kWorldMapMaxMoveMs));
    // A key that turns back just as a walk begins can find the marker within half a pixel of its
    // new target; it is then placed there at once and stands.
    ui.world_map_cursor_moving = distance > kStandingDistance;
    if (!ui.world_map_cursor_moving) {
        PlaceMarker(ui, ui.world_map_cursor_to_x, ui.world_map_cursor_to_y);
        ui.world_map_cursor_frame = kFacingDown;
    }
    // A choice made for the previous destination must not carry over to the new one.
    ui.world_map_chosen = false;
    return true;
}

void AnimateWorldMapCursor(UiState& ui, std::uint64_t now) {
    if (!ui.world_map_cursor_moving || ui.world_map_cursor_ms == 0) return;
    // A time before the start counts as 0; the unsigned difference would otherwise wrap to a huge
    // value and end the walk.
    const std::uint64_t elapsed = now > ui.world_map_cursor_start ? now - ui.world_map_cursor_start : 0;
    if (elapsed < ui.world_map_cursor_ms) {
        // The position is linear between both ends: 150 ms into a 600 ms walk from x 100 to x 300
        // is a quarter of the way, so x is 150.
        const float part = static_cast<float>(elapsed) / static_cast<float>(ui.world_map_cursor_ms);
        PlaceMarker(ui, ui.world_map_cursor_from_x + (ui.world_map_cursor_to_x - ui.world_map_cursor_from_x) * part,
                    ui.world_map_cursor_from_y + (ui.world_map_cursor_to_y - ui.world_map_cursor_from_y) * part);
        return;
    }
    PlaceMarker(ui, ui.world_map_cursor_to_x, ui.world_map_cursor_to_y);
    ui.world_map_cursor_frame = kFacingDown;
    ui.world_map_cursor_moving = false;
}

bool ConfirmWorldMapTravel(UiState& ui) {
    if (!IsWorldMapOpen(ui) || ui.world_map_selected >= ui.world_map_destinations.size()) return false;
    ui.world_map_chosen = true;
    return true;
}

bool TakeWorldMapTravel(UiState& ui, std::uint16_t& map, std::uint16_t& cell_x, std::uint16_t& cell_y) {
    if (!ui.world_map_chosen || ui.world_map_selected >= ui.world_map_destinations.size()) return false;
    const WorldMapDestination& destination = ui.world_map_destinations[ui.world_map_selected];
    // The outputs are written only after this check, so a refused call leaves the caller's values
    // alone.
    if (destination.map > 0xFFFF) return false;
    map = static_cast<std::uint16_t>(destination.map);
    cell_x = destination.cell_x;
    cell_y = destination.cell_y;
    ui.world_map_chosen = false;
    CloseActiveDialog(ui);
    return true;
}
