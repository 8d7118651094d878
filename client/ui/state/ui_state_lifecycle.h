// How the interface state comes into being and how a logout puts it back to a clean state without leaving the
// program. Releasing the record's textures and tearing it down belong to the renderer (client/render/
// ui_textures.h), which owns the textures and fonts.
#pragma once

#include <cstdint>

#include "client/ui/state/ui_state.h"

// Puts every member at its default: empty containers and strings, the sample status values of the preview pages,
// the default prompt templates and options. For a record that holds no textures yet (start-up).
void InitUiState(UiState& ui);

// Why the session of the game screen ends: the connection was lost (the player may come back), or the player
// left it ("y" to the quit question).
enum class LogoutReason : std::uint8_t { Lost, Left };

// The logout reset. Everything that belongs to the session of the player who logged out returns to its default;
// what lives for the run stays: every cache and texture (nothing is loaded again after a reset), the presentation
// and text-engine state, the pointer, the cursor table, the player's stored control options, the world pointer and
// the minimap's zoom and modes. The tooltip is closed and the status values are zeroed (the totem shows 4) rather
// than put back at the preview samples.
// What the player composes is no state of the session that a lost connection may throw away: every line with its
// text, the dialog with a field that was shown (kept beneath, as under a dialog from the server) and those kept
// before, the profile text and the item mix stay, for that player's next game entry. A spell's answer line closes,
// for its spell was the ended connection's: its text waits for that spell's next opening. The NPC's question and
// the exchange, which end with the session, go with their answer and amount. The player who left chose to leave
// what they wrote: nothing of it stays.
void ResetAccountState(UiState& ui, LogoutReason reason);

// On entering the game: texts carried over a reset for this player come back (the dialog kept last is shown again),
// those of another player are emptied, so that no one sees what another wrote.
void ReturnComposedTexts(UiState& ui);
