/*
 * Drives the input gates and key tables with hand-picked keys, positions and clock values. The two
 * gates hold state, so their calls form sequences: a gate is cleared, a press is offered, and
 * later repeats, presses and releases are judged against the press that counted. Times are 32-bit
 * millisecond numbers passed in by the caller, which lets a sequence cross the wrap to 0 without
 * waiting.
 */
#include "client/ui/state/input_gates.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(MacroKeys, ARepeatFiresEvery200MsForTheHeldKeyAlsoAcrossTheClockWrap) {
    constexpr std::uint32_t kOne = '1';
    MacroKeyGate gate;
    ClearMacroRepeatGate(gate);
    struct Step {
        const char* what;
        std::uint32_t key;
        bool repeat;
        std::uint32_t now;
        bool fires;
    };
    // One gate runs through all rows, so their order matters. After the press at 100, a repeat at
    // 299 is 199 ms on and stays silent, while 300 fires. Key '2' is refused at 600 although 300
    // ms have passed, because the gate is held by '1'. In the last row 0xFFFFFFF0 is 16 ms before
    // the wrap, and 16 + 184 gives exactly 200.
    const Step steps[] = {
        {"press", kOne, false, 100, true},        {"repeat", kOne, true, 299, false},
        {"repeat", kOne, true, 300, true},        {"other key", '2', true, 600, false},
        {"release", kOne, false, 0, false},       {"after release", kOne, true, 800, false},
        {"press", kOne, false, 801, true},        {"reset", kOne, false, 0, false},
        {"after reset", kOne, true, 1100, false}, {"press", kOne, false, 0xFFFFFFF0u, true},
        {"repeat", kOne, true, 184, true},
    };
    for (const Step& step : steps) {
        if (std::strcmp(step.what, "release") == 0) {
            ReleaseMacroKey(gate, '2');  // another key's release changes nothing
            EXPECT_TRUE(gate.armed);
            ReleaseMacroKey(gate, step.key);
            continue;
        }
        if (std::strcmp(step.what, "reset") == 0) {
            ResetMacroKeyGate(gate);
            continue;
        }
        EXPECT_EQ(TryFireMacroKey(gate, step.key, step.repeat, step.now), step.fires) << step.what << " " << step.now;
    }
}

TEST(PointerPresses, ABouncingOrDoublePressIsSwallowedWithItsRelease) {
    PointerGate gate;
    ClearClickGate(gate);
    EXPECT_TRUE(AcceptPointerPress(gate, 20, 30, 100));
    EXPECT_FALSE(AcceptPointerPress(gate, 20, 30, 101));  // before any release
    // The refused second press does not cost the first its release, and taking that release uses
    // it up.
    EXPECT_TRUE(TakePointerRelease(gate));
    EXPECT_FALSE(TakePointerRelease(gate));

    EXPECT_FALSE(AcceptPointerPress(gate, 21, 31, 120));  // a bounce
    EXPECT_FALSE(TakePointerRelease(gate));
    EXPECT_TRUE(AcceptPointerPress(gate, 20, 30, 200));  // 100 ms after the press that counted
    EXPECT_TRUE(TakePointerRelease(gate));

    EXPECT_TRUE(AcceptPointerPress(gate, 40, 30, 210));  // farther than 2 pixels
    EXPECT_TRUE(TakePointerRelease(gate));
    ResetPointerGate(gate);
    EXPECT_TRUE(AcceptPointerPress(gate, 40, 30, 211));
    EXPECT_TRUE(TakePointerRelease(gate));

    // Near in time across the wrap of the clock, and a position that would wrap 32-bit differences.
    EXPECT_FALSE(AcceptPointerPress(gate, 42, 28, 211 + 49));
    // That press is 49 ms after the one at 211 and exactly 2 pixels off on both axes, so it still
    // counts as the same spot.
    TakePointerRelease(gate);
    ResetPointerGate(gate);
    EXPECT_TRUE(AcceptPointerPress(gate, 0, 0, 0xFFFFFFF0u));
    TakePointerRelease(gate);
    EXPECT_FALSE(AcceptPointerPress(gate, 1, -2, 0x20));
    TakePointerRelease(gate);
    // This is 16 ms after the swallowed press but 64 ms after the counted one at 0xFFFFFFF0, so
    // the swallowed press did not restart the wait.
    EXPECT_TRUE(AcceptPointerPress(gate, 0, 0, 0x30));
    TakePointerRelease(gate);
    // Just 1 ms has passed, so distance must decide. The magnitude of INT32_MIN does not fit in a
    // signed 32-bit integer, so an absolute difference of that type would overflow.
    EXPECT_TRUE(AcceptPointerPress(gate, INT32_MIN, 0, 0x31));
}

TEST(KeyTables, ItemCommandLettersAndTheirPrompts) {
    struct Case {
        std::uint32_t key;
        std::uint16_t modifiers;
        bool found;
        std::uint8_t opcode;
        bool all;
        const char* prompt;
    };
    const Case cases[] = {
        {'w', 0, true, 0x12, false, "Kenakan senjata apa? [%s -?] "},
        {'w', 0x0001, true, 0x1E, false, "Memakai apa? [%s?] "},
        {'h', 0, true, 0x29, false, "Serahkan apa? [%s/?] "},
        {'h', 0x0002, true, 0x29, true, "Serahkan semua apa? [%s/?] "},
        {'e', 0, true, 0x1A, false, "Makan apa? [%s?] "},
        {'t', 0, true, 0x17, false, "Lemparkan apa? [%s?] "},
        {'u', 0, true, 0x1C, false, "Gunakan apa? [%s?] "},
        {'e', 0x0001, false, 0, false, nullptr},
        {'t', 0x0002, false, 0, false, nullptr},
        {'u', 0x0003, false, 0, false, nullptr},
        {'w', 0x0040, false, 0, false, nullptr},  // Ctrl
        {'h', 0x0200, false, 0, false, nullptr},  // Alt
        {'e', 0x0800, false, 0, false, nullptr},  // GUI
        {'x', 0, false, 0, false, nullptr},
    };
    for (const Case& c : cases) {
        // No row expects 0xEE, so a found key that left the opcode unwritten would fail below.
        std::uint8_t opcode = 0xEE;
        bool all = false;
        ASSERT_EQ(GetItemCommandForKey(c.key, c.modifiers, opcode, all), c.found) << char(c.key) << c.modifiers;
        if (!c.found) continue;
        EXPECT_EQ(opcode, c.opcode) << char(c.key);
        EXPECT_EQ(all, c.all) << char(c.key);
        EXPECT_STREQ(GetItemCommandPrompt(opcode, all), c.prompt);
    }
    // An opcode outside the table falls back to the prompt of 0x1C, and the all flag leaves the
    // prompt of 0x12 unchanged.
    EXPECT_STREQ(GetItemCommandPrompt(0x99, false), "Gunakan apa? [%s?] ");
    EXPECT_STREQ(GetItemCommandPrompt(0x12, true), "Kenakan senjata apa? [%s -?] ");
}

TEST(KeyTables, UnequipLettersShortcutsAndModifierKeys) {
    struct Case {
        std::uint32_t key;
        std::uint16_t modifiers;
        std::uint8_t slot;
    };
    // Slot 0 means no match. Shift picks a different slot for the same letter: 'l' goes from 7 to
    // 20 and 'c' from 16 to 23, while 'a' loses its slot and 'f' has one only with Shift.
    const Case cases[] = {
        {'w', 0, 1},       {'a', 0, 2},       {'s', 0, 3},       {'h', 0, 4},       {'n', 0, 6},
        {'l', 0, 7},       {'r', 0, 8},       {'b', 0, 13},      {'m', 0, 14},      {'c', 0, 16},
        {'l', 0x0001, 20}, {'r', 0x0002, 21}, {'f', 0x0001, 22}, {'c', 0x0001, 23}, {'a', 0x0001, 0},
        {'f', 0, 0},       {'x', 0, 0},       {'c', 0x0040, 0},  {'w', 0x0100, 0},  {'w', 0x0400, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetUnequipSlotForKey(c.key, c.modifiers), c.slot) << char(c.key) << " " << c.modifiers;
    }

    EXPECT_TRUE(IsRefreshShortcut('r', 0x0040));
    EXPECT_TRUE(IsRefreshShortcut('r', 0x0081));  // right Ctrl with Shift
    EXPECT_FALSE(IsRefreshShortcut('r', 0));
    EXPECT_FALSE(IsRefreshShortcut('r', 0x0240));  // with Alt
    EXPECT_FALSE(IsRefreshShortcut('r', 0x0840));  // with GUI
    EXPECT_FALSE(IsRefreshShortcut('w', 0x0040));
    EXPECT_TRUE(IsUserListShortcut('w', 0x0080));
    EXPECT_FALSE(IsUserListShortcut('w', 0x0180));

    EXPECT_FALSE(IsModifierKey(0x400000DF));
    for (std::uint32_t key = 0x400000E0; key <= 0x400000E7; ++key) EXPECT_TRUE(IsModifierKey(key)) << key;
    EXPECT_FALSE(IsModifierKey(0x400000E8));
}

TEST(LoginFocus, FieldsStopsAndTabOrder) {
    EXPECT_EQ(GetLoginFieldCount(2), 2);
    EXPECT_EQ(GetLoginFieldCount(3), 4);
    EXPECT_EQ(GetLoginFieldCount(4), 3);
    EXPECT_EQ(GetLoginFieldCount(1), 0);
    EXPECT_EQ(GetLoginFocusStopCount(2), 4);
    EXPECT_EQ(GetLoginFocusStopCount(3), 4);
    EXPECT_EQ(GetLoginFocusStopCount(4), 3);
    EXPECT_EQ(GetLoginFocusStopCount(5), 0);

    struct Case {
        std::int32_t page;
        std::int32_t focus;
        bool backwards;
        std::int32_t next;
    };
    // Page 2 has 4 stops, so 3 steps forward to 0 and 0 steps back to 3. Focus values outside the
    // 3 stops of page 4 restart at an end: 7 forward gives 0, not the 2 that (7 + 1) % 3 would,
    // and -3 backwards gives the last stop, 2.
    const Case cases[] = {
        {2, 0, false, 1}, {2, 1, false, 2}, {2, 2, false, 3}, {2, 3, false, 0}, {2, 0, true, 3},
        {3, 2, true, 1},  {4, 7, false, 0}, {4, -3, true, 2}, {1, 2, false, 0}, {6, 0, true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NextLoginFocus(c.page, c.focus, c.backwards), c.next) << c.page << " " << c.focus;
    }
}

}  // namespace
