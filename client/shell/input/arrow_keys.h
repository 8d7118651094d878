// The arrow keys of the game screen: which direction each one walks, and how long it has been held. A tap turns an
// idle character that faces elsewhere; the key must then be held 250 ms before it walks, while a key pressed when the
// character already faces its way, or walks, steps at once. The newest held arrow is the one that walks.
//
// The tracker is part of the game screen's input state; it takes 64-bit ticks.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>

struct ArrowKeySlot {
    bool held = false;
    std::uint64_t pressed_ms = 0;
    std::uint64_t hold_ms = 0;   // how long the key must be held before it makes a step: 250 or 0
    std::uint64_t sequence = 0;  // `press_counter` at the press; the highest held value is the newest key
};

struct ArrowKeyState {
    std::array<ArrowKeySlot, 4> slots{};  // by direction: Up, Right, Down, Left
    std::uint64_t press_counter = 0;
    bool walk_active = false;  // walking by held arrow keys is in progress
};

// Four comparisons, not the direction table: every key press of the game screen asks this twice.
inline bool IsArrowKey(SDL_Keycode key) {
    return key == SDLK_UP || key == SDLK_DOWN || key == SDLK_LEFT || key == SDLK_RIGHT;
}

// The direction an arrow key walks in (directions.h): Up 0, Right 1, Down 2, Left 3; -1 for any other key.
std::int32_t ArrowDirection(std::uint32_t key);

// Key codes other than the four arrows are ignored by all of these.
ArrowKeyState& ClearArrowKeyState(ArrowKeyState& state);
// turn_first: the character stands idle facing elsewhere, so the press only turns it until held for 250 ms.
void PressArrowKey(ArrowKeyState& state, std::uint32_t key, std::uint64_t now, bool turn_first);
// The key is the newest held arrow and has been held for its hold time (never before its press).
bool IsArrowStepDue(const ArrowKeyState& state, std::uint32_t key, std::uint64_t now);
// When no arrow stays held, walking ends.
void ReleaseArrowKey(ArrowKeyState& state, std::uint32_t key);
// The held arrow pressed last; 0 when none is held.
std::uint32_t GetNewestHeldArrow(const ArrowKeyState& state);
bool IsArrowWalkActive(const ArrowKeyState& state);
// The newest held arrow; walking starts when there is one.
std::uint32_t StartArrowWalk(ArrowKeyState& state);
void ResetArrowKeys(ArrowKeyState& state);
