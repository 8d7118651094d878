// The keyboard of the game screen: typed text, key releases, the repeat filter and the bindings of a key press.
//
// A press runs through a fixed list of bindings; the first that takes it ends the handling. The one-key prompts
// of the command line read the press first and note what it answered or asked for (`KeyNotes`); the later
// bindings act on those notes, so a press that answered a prompt never also runs the key's own binding.
// Requests go out through the connection's senders and request_senders.h; a refusal is told in the notice log.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/shell/input/game_keys_records.h"

struct ClientRun;
struct GameInputState;
struct UiState;
struct WorldState;

// Whether a press that SDL marked as a repeat reaches the bindings: Alt with a digit in plain state; Backspace,
// Delete and the arrows while text is expected; the arrows while a target is chosen or the world map is open; Up
// and Down without Shift while a dialog or the market is open. A first press always does.
bool PassesKeyRepeatFilter(const UiState& ui, const KeyPress& press);

// A key press of the game screen that passed the repeat filter.
void HandleGameKey(ClientRun& run, const KeyPress& press);

// A key release: the word-macro gate and the arrow tracker forget the key, a facing is kept for the newest arrow
// still held while walking, and the list, chat-scroll, target-cycle and attack holds of the key end.
void ReleaseGameKey(GameInputState& input, SDL_Keycode key);

// A text-input event: to the active field unless it is exactly the one character the hot key that opened the
// field left behind. Text input stops when no field wants text any more. Ignored while none does.
void HandleGameText(ClientRun& run, const char* text);

// The frame loop's repeat of a held target arrow while a target is chosen: from 150 ms after the press, a step
// every 55 ms; a confirmed target follows the current one. `now_ms` is the interface clock.
void RepeatTargetCycle(GameInputState& input, WorldState& world, std::uint32_t own_id, std::uint64_t now_ms);
