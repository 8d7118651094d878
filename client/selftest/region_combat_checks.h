// Check groups of map regions and combat: the region request 0x05 and the right-click path search on a world of
// their own, then, on the live world, the region packet 0x06, health bars and damage numbers of 0x13 and the timing
// of the local swing and of long actions under 0x1A.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 91: the region request is framed as the map server reads it; a path walks only received, free cells one
// step at a time, around a wall and never onto an NPC, walk-anywhere or not; screen and cell agree; a map grid
// region writes ground, blocking flag and object, and a cell never written blocks.
bool RunRegionPathGroup(SelfTestContext& context, SelfTestState& state);

// Group 92: a region packet lands in the live map, the demo world's action and health packets were counted, at
// most two damage numbers of one actor show at once (a miss counts), a swing lasts two phases and restarts, and a
// long action sent again keeps its remaining time.
bool RunRegionCombatGroup(SelfTestContext& context, SelfTestState& state);
