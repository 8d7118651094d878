// Small gates and key tables of the game screen's event handling: the repeat gate of the Alt-digit word macros (a
// held key fires at most every 200 ms), the left-button press gate (a press that bounces within 2 pixels and 50 ms
// is swallowed), the item-command and unequip letters, three shortcut tests and the Tab order of the login pages.
// The arrow keys' hold tracker lives with the game screen's input (shell/input/arrow_keys.h).
//
// The two gate records are locals of the frame loop; none of this touches the interface state. Event times of
// the gates are SDL's 32-bit millisecond timestamps, compared in 32-bit unsigned arithmetic so that the counter's
// wrap does no harm.
#pragma once

#include <cstdint>

// SDL's modifier bits, either key of a pair.
inline constexpr std::uint16_t kModShift = 0x0003;
inline constexpr std::uint16_t kModCtrl = 0x00C0;
inline constexpr std::uint16_t kModAlt = 0x0300;
inline constexpr std::uint16_t kModGui = 0x0C00;

struct MacroKeyGate {
    std::uint32_t key = 0;  // the last macro key that fired; 0 none
    std::uint32_t fired_ms = 0;
    bool armed = false;  // that key is still held since it fired
};

struct PointerGate {
    std::int32_t x = 0;  // the last accepted press
    std::int32_t y = 0;
    std::uint32_t time = 0;
    bool pending = false;   // a press was seen and its release not yet
    bool accepted = false;  // that press counted
    bool has_last = false;  // x, y and time hold an accepted press
};

// Word macros. A first press always fires; a repeat fires only for the key that fired, still held, 200 ms on.
MacroKeyGate& ClearMacroRepeatGate(MacroKeyGate& gate);
bool TryFireMacroKey(MacroKeyGate& gate, std::uint32_t key, bool is_repeat, std::uint32_t now);
void ReleaseMacroKey(MacroKeyGate& gate, std::uint32_t key);
void ResetMacroKeyGate(MacroKeyGate& gate);

// Left button. A second press before the release, or a bounce near the last accepted press, does not count.
PointerGate& ClearClickGate(PointerGate& gate);
bool AcceptPointerPress(PointerGate& gate, std::int32_t x, std::int32_t y, std::uint32_t now);
// The release of a press that counted; forgets the press either way.
bool TakePointerRelease(PointerGate& gate);
void ResetPointerGate(PointerGate& gate);

// The item command of a letter ("w", Shift+"w", "h", Shift+"h", "e", "t", "u"): the request opcode and whether it
// takes the whole stack. False for any other key, or with Ctrl, Alt or GUI held.
bool GetItemCommandForKey(std::uint32_t key, std::uint16_t modifiers, std::uint8_t& opcode, bool& all);
// The prompt template of a command, with one "%s" for the slot letters; "Gunakan apa? [%s?] " for an opcode
// without a template of its own.
const char* GetItemCommandPrompt(std::uint8_t opcode, bool all);
// The equipment slot of a letter typed at the unequip prompt; 0 for none (Shift+A too: the caller takes off
// everything itself), and with Ctrl, Alt or GUI held.
std::uint8_t GetUnequipSlotForKey(std::uint32_t key, std::uint16_t modifiers);
bool IsRefreshShortcut(std::uint32_t key, std::uint16_t modifiers);   // Ctrl+R
bool IsUserListShortcut(std::uint32_t key, std::uint16_t modifiers);  // Ctrl+W
bool IsModifierKey(std::uint32_t key);                                // either Ctrl, Shift, Alt or GUI

// Login pages: the text fields come first in the Tab order, the buttons after them.
std::int32_t GetLoginFieldCount(std::int32_t login_page);
std::int32_t GetLoginFocusStopCount(std::int32_t login_page);
// The next Tab stop, wrapping round; the focus is first clamped to the page's stops. 0 on pages without stops.
std::int32_t NextLoginFocus(std::int32_t login_page, std::int32_t focus, bool backwards);
