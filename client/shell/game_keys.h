// The keyboard of the game screen: typed text, key releases, the repeat filter and the bindings of a key press.
//
// A press runs through a fixed list of bindings; the first that takes it ends the handling. The one-key prompts
// of the command line read the press first and note what it answered or asked for (`KeyNotes`); the later
// bindings act on those notes, so a press that answered a prompt never also runs the key's own binding.
// Requests go out through the connection's senders and request_senders.h; a refusal is told in the notice log.
#pragma once

#include <SDL.h>

#include <cstdint>

struct ClientRun;
struct GameInputState;
struct UiState;
struct WorldState;

// One key press as the handler reads it.
struct KeyPress {
    SDL_Keycode key = 0;
    std::uint16_t modifiers = 0;  // SDL's modifier bits
    bool repeat = false;          // SDL's repeat flag
    std::uint32_t event_ms = 0;   // SDL's event timestamp, for the word-macro gate
    std::uint64_t now_ms = 0;     // the interface clock when the press is handled
};

// What the one-key prompts made of a press, for the bindings after them.
enum class PromptAnswer : std::uint8_t { None, Unequip, Emotion, Drop, ItemChoice, SpellChoice };

struct KeyNotes {
    bool prompt_was_open = false;  // one of the five one-key prompts was open when the key came
    PromptAnswer answered = PromptAnswer::None;
    bool unequip_request = false;
    bool emotion_request = false;
    bool drop_request = false;
    bool drop_all = false;
    bool item_choice_request = false;
    std::uint8_t item_opcode = 0;
    bool item_all = false;
    bool spell_choice_request = false;
    std::uint8_t spell_slot = 0;  // a spell macro key naming a used spell slot; 0 none
    std::uint8_t word_macro = 0;  // Alt with a digit: word macro 1..10; 0 none
};

// A prompt is open, answered or asked for by this press.
bool IsPromptInvolved(const KeyNotes& notes);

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
