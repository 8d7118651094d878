// Check groups of how the client follows other characters that walk: the request for a walker the world does not
// hold yet, the movement queue whose step time is the median of the walker's recent intervals with its position,
// facing and walk frame at any moment, and the replay of a walk recorded from a live server, measured for how
// smoothly the drawn position moves. Each group works in scratch worlds of its own.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 51: one request per unknown walker within a second, forgotten by a session reset; none for a walker the
// world holds or one far outside the view; the request's wire form.
bool RunUnknownWalkerGroup(SelfTestContext& context, SelfTestState& state);

// Group 101: queued steps follow the tile corners with a smooth position and foot phase, a LOOK does not erase
// them, and the step time follows a sustained change of pace but not one odd packet.
bool RunRemoteSmoothingGroup(SelfTestContext& context, SelfTestState& state);

// Group 102: the recorded walk replayed in 16 ms frames; prints the largest jump of the drawn position between two
// frames and how many moving frames held still.
bool RunWalkReplayGroup(SelfTestContext& context, SelfTestState& state);
