/*
 * Turns key presses into slot numbers counted from 1, with 0 for no slot, and slot numbers back
 * into letters. The public key functions first reject the modifiers they do not accept, then leave
 * the key to a shared digit or letter helper.
 */
#include "client/ui/state/slot_keys.h"

#include "client/ui/state/inventory_slots.h"

namespace {

constexpr std::uint8_t kSlotLettersPerCase = 26;

std::uint8_t DigitSlot(SDL_Keycode key) {
    if (key >= SDLK_1 && key <= SDLK_9) return static_cast<std::uint8_t>(key - SDLK_1 + 1);
    return key == SDLK_0 ? 10 : 0;
}

std::uint8_t LetterSlot(SDL_Keycode key, std::uint16_t modifiers) {
    if (key < SDLK_a || key > SDLK_z) return 0;
    const auto slot = static_cast<std::uint8_t>(key - SDLK_a + 1);
    // Shift adds a whole alphabet: "c" is slot 3, and with Shift 3 + 26 = 29.
    return (modifiers & KMOD_SHIFT) != 0 ? static_cast<std::uint8_t>(slot + kSlotLettersPerCase) : slot;
}

}  // namespace

std::uint8_t DigitKeyToQuickSlot(SDL_Keycode key, std::uint16_t modifiers) {
    if ((modifiers & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return 0;
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<std::uint8_t>(key - SDLK_KP_1 + 1);
    // SDL's keypad 0 code comes after keypad 9, so it needs its own test.
    if (key == SDLK_KP_0) return 10;
    return DigitSlot(key);
}

std::uint8_t AltDigitKeyToQuickSlot(SDL_Keycode key, std::uint16_t modifiers) {
    if ((modifiers & KMOD_ALT) == 0 || (modifiers & (KMOD_SHIFT | KMOD_CTRL | KMOD_GUI)) != 0) return 0;
    return DigitSlot(key);
}

std::uint8_t LetterKeyToSlot(SDL_Keycode key, std::uint16_t modifiers) {
    if ((modifiers & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return 0;
    return LetterSlot(key, modifiers);
}

std::uint8_t LetterKeyToSlotWithCtrl(SDL_Keycode key, std::uint16_t modifiers) {
    if ((modifiers & (KMOD_ALT | KMOD_GUI)) != 0) return 0;
    return LetterSlot(key, modifiers);
}

std::string SlotLetter(std::uint32_t slot) {
    if (slot >= 1 && slot <= kSlotLettersPerCase) return std::string(1, static_cast<char>('a' + slot - 1));
    if (slot > kSlotLettersPerCase && slot <= kSlotCount) {
        // The reverse of LetterSlot: slot 29 gives 'A' + 29 - 26 - 1, which is "C".
        return std::string(1, static_cast<char>('A' + slot - kSlotLettersPerCase - 1));
    }
    return {};
}
