// Keys that pick a slot: the quick-slot digits and the slot letters. Num Lock and Caps Lock never matter; a
// Shift, Ctrl, Alt or GUI modifier is either key of its kind.
#pragma once

#include <SDL_keycode.h>

#include <cstdint>
#include <string>

// "1" to "9" and keypad 1 to 9 give 1 to 9, "0" and keypad 0 give 10, with no Shift, Ctrl, Alt or GUI held;
// anything else 0.
std::uint8_t DigitKeyToQuickSlot(SDL_Keycode key, std::uint16_t modifiers);

// "1" to "9" give 1 to 9 and "0" gives 10 with an Alt held and no Shift, Ctrl or GUI (keypad keys do not count);
// anything else 0.
std::uint8_t AltDigitKeyToQuickSlot(SDL_Keycode key, std::uint16_t modifiers);

// "a" to "z" give 1 to 26, or 27 to 52 with a Shift held, while no Ctrl, Alt or GUI is held; anything else 0.
std::uint8_t LetterKeyToSlot(SDL_Keycode key, std::uint16_t modifiers);
// The same with Ctrl allowed.
std::uint8_t LetterKeyToSlotWithCtrl(SDL_Keycode key, std::uint16_t modifiers);

// The letter a slot is typed as: "a".."z" for slots 1..26, "A".."Z" for 27..52, empty otherwise.
std::string SlotLetter(std::uint32_t slot);
