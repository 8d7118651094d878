// Check groups of the frame codec and of the requests around it: the round trip of a frame, the heartbeat reply, the
// Ctrl+R refresh and its transaction, the inventory drag, the NPC identity behind a click, the chat line, the
// window's letterbox, the walk request's edge strip and the swing. Requests are decoded again and compared byte for
// byte; nothing is sent.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 32: a frame survives its round trip, the look request has no payload, a closed socket has no round-trip
// time.
bool RunFrameCodecGroup(SelfTestContext& context, SelfTestState& state);

// Group 33: the heartbeat reply 0x75, the Ctrl+R keys, and the refresh 0x38 whose end 0x22 the live session counts.
bool RunHeartbeatRefreshGroup(SelfTestContext& context, SelfTestState& state);

// Group 57: the inventory drag 0x30.
bool RunInventoryDragGroup(SelfTestContext& context, SelfTestState& state);

// Group 63, in the NPC world that groups 58 to 62 leave: only NPCs that the world holds are known NPCs, a removed
// one is not, and an NPC click is 0x43. Leaves the NPC character 3489665588 in that world.
bool RunNpcClickGroup(SelfTestContext& context, SelfTestState& state);

// Group 82: the chat line 0x0E, the 22:15 window and its letterbox, the walk request's 1x17 edge strip and the
// swing 0x13.
bool RunChatWindowWalkSwingGroup(SelfTestContext& context, SelfTestState& state);
