/*
 * Maps digit keys to slots by their distance from 1.
 */
#include "client/ui/slot_keys.h"

std::uint8_t DigitKeyToQuickSlot(SDL_Keycode key, std::uint16_t modifiers) {
    if ((modifiers & (KMOD_SHIFT | KMOD_CTRL | KMOD_ALT | KMOD_GUI)) != 0) return 0;
    if (key >= SDLK_1 && key <= SDLK_9) return static_cast<std::uint8_t>(key - SDLK_1 + 1);
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return static_cast<std::uint8_t>(key - SDLK_KP_1 + 1);
    // Zero lies outside both ranges: below SDLK_1, but above SDLK_KP_9.
    if (key == SDLK_0 || key == SDLK_KP_0) return 10;
    return 0;
}
