/*
 * Decides which key and mouse events count and what the counted keys mean. The two gates work on
 * records the caller passes in and keep nothing here: a press updates the record, and the later
 * repeat or release is judged by it. The rest are stateless lookups over constant tables and
 * switches, where a key matches by its unshifted letter and a separate Shift flag.
 */
#include "client/ui/state/input_gates.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

constexpr std::uint32_t kMacroRepeatMs = 200;
constexpr std::int32_t kBounceDistance = 2;
constexpr std::uint32_t kBounceMs = 50;
// Lock keys and Shift are outside this mask, so they leave a key plain.
constexpr std::uint16_t kNotPlainBits = kModCtrl | kModAlt | kModGui;

bool IsPlain(std::uint16_t modifiers) {
    return (modifiers & kNotPlainBits) == 0;
}

bool HasShift(std::uint16_t modifiers) {
    return (modifiers & kModShift) != 0;
}

// Ctrl with the letter, neither Alt nor GUI.
bool IsCtrlLetter(std::uint32_t key, std::uint16_t modifiers, char letter) {
    // Shift is not tested, so Ctrl+Shift with the letter matches too.
    return key == static_cast<std::uint32_t>(letter) && (modifiers & kModCtrl) != 0 &&
           (modifiers & (kModAlt | kModGui)) == 0;
}

struct ItemCommand {
    char key;
    bool shift;
    std::uint8_t opcode;
    bool all;
    const char* prompt;
};

// Opcode 0x29 has two rows that differ in `all`, so an opcode alone does not identify a row.
constexpr std::array<ItemCommand, 7> kItemCommands = {{
    {'w', false, 0x12, false, "Kenakan senjata apa? [%s -?] "},
    {'w', true, 0x1E, false, "Memakai apa? [%s?] "},
    {'h', false, 0x29, false, "Serahkan apa? [%s/?] "},
    {'h', true, 0x29, true, "Serahkan semua apa? [%s/?] "},
    {'e', false, 0x1A, false, "Makan apa? [%s?] "},
    {'t', false, 0x17, false, "Lemparkan apa? [%s?] "},
    {'u', false, 0x1C, false, "Gunakan apa? [%s?] "},
}};
constexpr const char* kDefaultItemPrompt = "Gunakan apa? [%s?] ";

struct UnequipKey {
    char key;
    bool shift;
    std::uint8_t slot;
};

// The letters of "Lepas? [wahsnlrbmc/LRFC/A]".
constexpr std::array<UnequipKey, 14> kUnequipKeys = {{
    {'w', false, 1},
    {'a', false, 2},
    {'s', false, 3},
    {'h', false, 4},
    {'n', false, 6},
    {'l', false, 7},
    {'r', false, 8},
    {'b', false, 13},
    {'m', false, 14},
    {'c', false, 16},
    {'l', true, 20},
    {'r', true, 21},
    {'f', true, 22},
    {'c', true, 23},
}};

// SDL's keycodes for the left and right Ctrl, Shift, Alt and GUI keys are these eight consecutive
// values.
constexpr std::uint32_t kFirstModifierKey = 0x400000E0;
constexpr std::uint32_t kLastModifierKey = 0x400000E7;

}  // namespace

MacroKeyGate& ClearMacroRepeatGate(MacroKeyGate& gate) {
    gate = MacroKeyGate{};
    return gate;
}

bool TryFireMacroKey(MacroKeyGate& gate, std::uint32_t key, bool is_repeat, std::uint32_t now) {
    // The unsigned difference survives the counter's wrap: fired at 0xFFFFFFF0 and now 0xB8 gives
    // 16 + 184 = 200, so the repeat fires.
    if (is_repeat &&
        (key != gate.key || !gate.armed || static_cast<std::uint32_t>(now - gate.fired_ms) < kMacroRepeatMs)) {
        return false;
    }
    gate.key = key;
    gate.fired_ms = now;
    gate.armed = true;
    return true;
}

void ReleaseMacroKey(MacroKeyGate& gate, std::uint32_t key) {
    // Releasing another key leaves the gate alone, so the held macro goes on repeating.
    if (key == gate.key) ResetMacroKeyGate(gate);
}

void ResetMacroKeyGate(MacroKeyGate& gate) {
    // With `armed` false no repeat passes, so the old `fired_ms` can stay; the next first press
    // sets it anew.
    gate.armed = false;
    gate.key = 0;
}

PointerGate& ClearClickGate(PointerGate& gate) {
    gate = PointerGate{};
    return gate;
}

bool AcceptPointerPress(PointerGate& gate, std::int32_t x, std::int32_t y, std::uint32_t now) {
    if (gate.pending) return false;
    // Set before the bounce test, so that a swallowed press still owns its release and
    // TakePointerRelease returns false for it.
    gate.pending = true;
    // Differences in 64 bits: positions far apart must not wrap into "near".
    const bool near = std::llabs(std::int64_t{x} - gate.x) <= kBounceDistance &&
                      std::llabs(std::int64_t{y} - gate.y) <= kBounceDistance;
    // A bounce leaves the stored place and time alone, so a run of bounces cannot stretch the
    // window: 49 ms after the accepted press is swallowed, 50 ms counts.
    if (gate.has_last && near && static_cast<std::uint32_t>(now - gate.time) < kBounceMs) {
        gate.accepted = false;
        return false;
    }
    gate.accepted = true;
    gate.has_last = true;
    gate.x = x;
    gate.y = y;
    gate.time = now;
    return true;
}

bool TakePointerRelease(PointerGate& gate) {
    const bool counts = gate.pending && gate.accepted;
    gate.pending = false;
    gate.accepted = false;
    return counts;
}

void ResetPointerGate(PointerGate& gate) {
    gate.pending = false;
    gate.accepted = false;
    // Place and time may stay stale, as they are read only while `has_last` is set. A release
    // arriving after the reset does not count.
    gate.has_last = false;
}

// On false, `opcode` and `all` are left unwritten. Shift has to match exactly, so Shift+"e" finds
// no row.
bool GetItemCommandForKey(std::uint32_t key, std::uint16_t modifiers, std::uint8_t& opcode, bool& all) {
    if (!IsPlain(modifiers)) return false;
    const bool shift = HasShift(modifiers);
    for (const ItemCommand& command : kItemCommands) {
        if (key == static_cast<std::uint32_t>(command.key) && shift == command.shift) {
            opcode = command.opcode;
            all = command.all;
            return true;
        }
    }
    return false;
}

const char* GetItemCommandPrompt(std::uint8_t opcode, bool all) {
    const char* prompt = kDefaultItemPrompt;
    for (const ItemCommand& command : kItemCommands) {
        if (command.opcode != opcode) continue;
        if (command.all == all) return command.prompt;
        // The pointer comparison means "nothing found yet", so the first row of the opcode is kept
        // while the search goes on for an exact match: 0x12 with `all` true ends with the prompt
        // of 0x12.
        if (prompt == kDefaultItemPrompt) prompt = command.prompt;  // the command's own, whatever `all` says
    }
    return prompt;
}

std::uint8_t GetUnequipSlotForKey(std::uint32_t key, std::uint16_t modifiers) {
    if (!IsPlain(modifiers)) return 0;
    const bool shift = HasShift(modifiers);
    // Shift picks between rows of one letter: "l" gives 7, Shift+"l" gives 20.
    for (const UnequipKey& entry : kUnequipKeys) {
        if (key == static_cast<std::uint32_t>(entry.key) && shift == entry.shift) return entry.slot;
    }
    return 0;
}

bool IsRefreshShortcut(std::uint32_t key, std::uint16_t modifiers) {
    return IsCtrlLetter(key, modifiers, 'r');
}

bool IsUserListShortcut(std::uint32_t key, std::uint16_t modifiers) {
    return IsCtrlLetter(key, modifiers, 'w');
}

bool IsModifierKey(std::uint32_t key) {
    return key >= kFirstModifierKey && key <= kLastModifierKey;
}

std::int32_t GetLoginFieldCount(std::int32_t login_page) {
    switch (login_page) {
        case 2:
            return 2;
        case 3:
            return 4;
        case 4:
            return 3;
        default:
            return 0;
    }
}

// Has to be at least the field count of the same page: page 2 has two fields and two further
// stops, while on pages 3 and 4 the fields are all the stops.
std::int32_t GetLoginFocusStopCount(std::int32_t login_page) {
    switch (login_page) {
        case 2:
        case 3:
            return 4;
        case 4:
            return 3;
        default:
            return 0;
    }
}

std::int32_t NextLoginFocus(std::int32_t login_page, std::int32_t focus, bool backwards) {
    const std::int32_t stops = GetLoginFocusStopCount(login_page);
    // Without stops, the clamp would get an upper bound below its lower one and the remainder
    // would divide by zero.
    if (stops == 0) return 0;
    const std::int32_t at = std::clamp(focus, 0, stops - 1);
    // Adding `stops` before taking one off keeps the remainder from going negative: with 4 stops,
    // back from 0 gives 7 % 4... that is (0 + 4 - 1) % 4 = 3, and forward from 3 gives 0.
    return backwards ? (at + stops - 1) % stops : (at + 1) % stops;
}
