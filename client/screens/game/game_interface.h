// The game screen's interface frame around and over the map view, drawn once per frame after the chat area's
// background: the refresh veil, the side panel, the status block with its bars and 9x11 digits, the notice log,
// the indicator and button row, the map name, the server countdown, the GUI text, the chat lines, the minimap
// window, the active dialog, the item tooltip, the command line and the reconnect prompt; and the mouse cursor,
// which the frame loop draws later. Drawing changes only the texture caches, this frame's text queue and
// occluders, the veil and countdown once their time is up, the prompt line's scroll, and what the side panel's
// pages change (client/screens/game/side_panel_pages.h).
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

struct UiState;
struct WorldState;

inline constexpr std::int32_t kDigitWidth = 9;
inline constexpr std::int32_t kDigitHeight = 11;

// The whole interface in its fixed order, at the interface clock's now (read once). The world is there for the
// minimap window and the characters of the side panel and the dialogs. Without a renderer only this frame's text
// queue is emptied and a veil whose time is up retired.
void DrawGameInterface(UiState& ui, SDL_Renderer* renderer, WorldState& world);

// The 9x11 picture of a digit (0..9) in one of the three styles (0..2), made from the digit font file on first use
// and kept in `digit_textures`; none without a renderer or font, for values out of range, or when the texture
// cannot be made (the next call tries again).
SDL_Texture* GetDigitGlyphTexture(UiState& ui, SDL_Renderer* renderer, std::uint32_t style, std::uint32_t digit);
// A text in the digit font ending at x = right: one 9-pixel cell a byte, blanks and other bytes left empty.
void DrawDigitText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t right, std::int32_t y,
                   std::uint32_t style);

// The countdown of server packet 0x67 in four 35x70 cells from (133, 10); retires a count-down that ran out.
void DrawHudCountdown(UiState& ui, SDL_Renderer* renderer, std::uint64_t now);
// The GUI text of server packet 0x58, right-aligned at x 429 from y 20, while the custom option shows it.
void DrawGuiTextPanel(UiState& ui, SDL_Renderer* renderer);
// The map name centred over x 248 at the top of the frame (also drawn alone over a map view rendered at scale).
void DrawMapNameBanner(UiState& ui, SDL_Renderer* renderer);

// The animated cursor with its hot spot at a logical point; nothing while the cursor table has no frames.
void DrawCursor(UiState& ui, SDL_Renderer* renderer, std::int32_t x, std::int32_t y, std::uint64_t tick);
// The same cursor in window pixels for the presentation at window resolution (scale never below 1).
void DrawCursorScaled(UiState& ui, SDL_Renderer* renderer, std::int32_t x, std::int32_t y, std::uint64_t tick,
                      float scale, float offset_x, float offset_y);
