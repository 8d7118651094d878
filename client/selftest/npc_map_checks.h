// Check groups of the packets that describe NPCs and creatures and of the view refresh, on the NPC world that group
// 58 makes in SelfTestState and that lives to the end of the run: the full NPC and creature layout of the character
// packet 0x33, the capability request 0x86 (which also gives the NPC session its map loader), the NPC names of
// 0x87 with their pending-name cache, and the refresh 0x15/0x58/0x22 that drops what the server no longer lists.
// Group 61 leaves creature 0x3002 on map 1001 in the NPC world for the groups after it.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 58: makes the NPC world. A full NPC or creature record of 0x33 is read as such, not as the compact player
// record; one byte short it is refused and changes nothing; an empty name clears the stored one.
bool RunNpcAppearanceGroup(SelfTestContext& context, SelfTestState& state);

// Group 59: the capability request carries "CLX" and the extension's number; installs a map loader that takes every
// map on the NPC session.
bool RunCapabilityRequestGroup(SelfTestContext& context, SelfTestState& state);

// Group 60: a name of 0x87 reaches the NPC on the current map, before or after its spawn; bad ids, control bytes,
// long names and wrong lengths are refused; a removal and a session reset forget a pending name.
bool RunNpcNameGroup(SelfTestContext& context, SelfTestState& state);

// Group 61: an entity that a view refresh does not list again is gone at the refresh's end.
bool RunViewRefreshGroup(SelfTestContext& context, SelfTestState& state);
