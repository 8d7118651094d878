// Check groups of the requests that items, keys, prompts, dialogs and the chat line make: each request is built,
// decoded again and compared byte for byte with what the server reads; a refused input must give no frame at all.
// Nothing is sent.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 44: mount 0x1B, item use 0x1C, take-off 0x1F for every equipment slot that can be taken off, and the keys
// of the unequip prompt.
bool RunMountUseTakeOffGroup(SelfTestContext& context, SelfTestState& state);

// Group 47: item detail 0x66, drop 0x08, pick-up 0x07, the item commands, give gold 0x2A, the item keys, and the
// throw question and gold amount prompts of the live interface.
bool RunItemRequestGroup(SelfTestContext& context, SelfTestState& state);

// Group 49: each of the sixteen expressions goes out as the server's action code; a seventeenth is refused.
bool RunExpressionRequestGroup(SelfTestContext& context, SelfTestState& state);

// Group 64: group invite, open, object click, F1 help, F2 subpath chat, minimap, ignore list, F4 menu, friend list
// and profile, with the live interface's prompts and friend list dialog that feed them.
bool RunKeyPromptRequestGroup(SelfTestContext& context, SelfTestState& state);

// Group 81: "/spell" with one spell number goes out with the default argument 0; every other line unchanged.
bool RunSpellCommandGroup(SelfTestContext& context, SelfTestState& state);
