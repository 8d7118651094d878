// Drawing the NPC dialogs (menu, text page, question: kinds 10..12) and the merchant lists (buy and sell: 13, 14),
// each over its frame image with the NPC's portrait showing through the rounded opening at the top left.
#pragma once

#include <SDL.h>

struct UiState;
struct WorldState;

// The portrait through the five rectangles of its opening: a character (classic look, facing down) or the NPC's
// sprite, each rectangle clipping the same picture. Nothing when the dialog has no portrait.
void DrawNpcPortrait(UiState& ui, SDL_Renderer* renderer, WorldState& world, const SDL_Rect& dialog);

// Kinds 10, 11, 12: frame image, portrait, the wrapped text, then the menu rows with the thumb (10) or the question
// under the text and the answer box with its selection and caret (12; scrolls `npc_input_scroll` to keep the caret
// in the box), and the buttons.
void DrawNpcDialog(UiState& ui, SDL_Renderer* renderer, WorldState& world, const SDL_Rect& dialog);

// Kinds 13, 14: frame image, portrait, the text broken to four lines, the rows with their icons fitted to 30x36,
// names and (buy list) prices, the selected row's detail (buy list), the thumb and the buttons.
void DrawMerchantDialog(UiState& ui, SDL_Renderer* renderer, WorldState& world, const SDL_Rect& dialog);
