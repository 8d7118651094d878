// Keys that pick a slot: the quick-slot digits. Num Lock and Caps Lock never matter.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>

// "1" to "9" and keypad 1 to 9 give 1 to 9, "0" and keypad 0 give 10, with no Shift, Ctrl, Alt or GUI held;
// anything else 0.
std::uint8_t DigitKeyToQuickSlot(SDL_Keycode key, std::uint16_t modifiers);
