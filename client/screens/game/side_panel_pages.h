// The side panel on the right of the game screen, drawn as part of the interface frame: the picture of the shown
// page, the Items and Spells contents, the four character pages (Equipments, Profile, Character's Status, Legends)
// of the own character or of another player whose profile is shown, and the page buttons.
//
// Drawing changes four things, every frame on their page: the top lines of the equipment text, the status text and
// the legend list are clamped to their lines, and on the own Equipments page the spell durations that ran out are
// dropped and `own_equipment_text` is rewritten from the rest.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

struct UiState;
struct WorldState;

// The whole panel at the interface clock's `now`.
void DrawSidePanel(UiState& ui, SDL_Renderer* renderer, WorldState& world, std::uint64_t now);

// A header text of the Equipments page in its box (x, y, width, 16 high): cut by whole characters from its end until
// its width + 1 fits, then right-aligned so that it ends 1 pixel inside the box; black, 7-pixel regular Tahoma.
void DrawHeaderText(UiState& ui, SDL_Renderer* renderer, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::string_view text);
