// The world map on the state side: server packet 0x2E that opens it (dialog kind 30) with its picture and
// destinations, the selection the arrow keys move, the marker that walks between destinations, and the chosen
// destination that the frame loop takes and sends as client packet 0x3F. The press hit test and the drawing live
// in client/screens (world_map_dialog.h).
//
// Positions are picture pixels; the picture is shown over the whole 704x480 frame through a view that keeps the
// marker in sight, stretched where the picture is smaller than the frame.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <span>
#include <string>

#include "client/ui/state/world_map_records.h"

struct UiState;

// 0x2E: the picture's name (upper-cased; only "WM", "WM2", "WM3"), then the destinations with their value lists
// (read and dropped). The payload ends after the last record or one byte later. Every length is checked before it
// is read; a refused payload changes nothing. On success the dialog opens at (0, 0) with destination 0 selected,
// nothing chosen and the marker standing on destination 0 (where there is one).
bool ApplyWorldMapPacket(UiState& ui, std::span<const std::uint8_t> payload);

// The part of a picture that an area shows, centred on (cx, cy) and kept inside the picture: width and height
// capped by the area's, the corner rounded (halves away from zero) and limited to the picture.
SDL_Rect CenterRectInArea(std::int32_t area_width, std::int32_t area_height, std::int32_t width, std::int32_t height,
                          float center_x, float center_y);
// The world map's view of its picture inside the dialog rectangle, following the marker.
SDL_Rect GetWorldMapView(const UiState& ui, const SDL_Rect& dialog);
// A picture point on the screen under that view, in single precision, rounded halves away from zero.
SDL_Point WorldMapScreenPoint(const SDL_Rect& view, const SDL_Rect& dialog, float x, float y);

// Arrow keys in kind 30: the nearest destination in the key's direction, preferring those within 45 degrees of it
// (score along² + 4 across², the earlier destination on a tie). The marker starts walking there from where it is
// now. False, with nothing changed, when no destination lies that way.
bool MoveWorldMapSelection(UiState& ui, std::int32_t dx, std::int32_t dy);
// Moves the marker along its walk to the time `now` (ms of the interface clock); at the end it stands facing down.
void AnimateWorldMapCursor(UiState& ui, std::uint64_t now);
// Enter in kind 30: the selected destination is chosen.
bool ConfirmWorldMapTravel(UiState& ui);
// Hands the chosen destination to the frame loop and closes the dialog. False, with the choice kept, when nothing
// is chosen, the selection is out of range or its map number does not fit in 16 bits.
bool TakeWorldMapTravel(UiState& ui, std::uint16_t& map, std::uint16_t& cell_x, std::uint16_t& cell_y);
