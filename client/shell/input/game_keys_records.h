// The records and constants of game_keys.h, without its functions but for one query: what other headers need of
// it, without including it.
#pragma once

#include <SDL.h>

#include <cstdint>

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
inline bool IsPromptInvolved(const KeyNotes& notes) {
    return notes.prompt_was_open || notes.answered != PromptAnswer::None || notes.unequip_request ||
           notes.emotion_request || notes.drop_request || notes.item_choice_request || notes.spell_choice_request;
}
