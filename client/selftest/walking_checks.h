// Check groups of the local character's walking: the step times of the walk base, the Dash and the mount, the
// held-arrow rules of the keyboard, what blocks a step, the queue of steps that wait for the server's confirmation,
// late own character packets against predicted steps, corrections and the movement lock; with them the status
// packet's totem, the map-edge strips of the walk request and the Ctrl+W shortcut.
//
// Groups 96, 98, 99 and 105 work on the live world and session and put back what they change there: nation and
// totem, the test cell and the local cell; the walk base ends at level 1 (300 ms steps), Fast Move and walk
// anywhere off. The other groups walk in scratch worlds of their own.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 96: a status packet without its attribute block keeps nation and totem; the strip that a walk request asks
// for at the map's edges; Ctrl+W only without Alt. Removes the character that the crown group left.
bool RunTotemStripGroup(SelfTestContext& context, SelfTestState& state);

// Group 97: the Dash (0x89) shortens the next step, not the running one; riding and GM steps stay 160 ms; bad
// speed packets are refused; a logout brings back 320 ms.
bool RunDashSpeedGroup(SelfTestContext& context, SelfTestState& state);

// Group 98: the walk base's three step times, and the arrow keys' hold threshold and independent timers.
bool RunWalkTimingGroup(SelfTestContext& context, SelfTestState& state);

// Group 99: GM walking through a blocking cell on the live map, then what blocks a step in a scratch world: NPCs,
// living creatures and cells without ground, but not dying creatures or items on the ground.
bool RunGmBlockingGroup(SelfTestContext& context, SelfTestState& state);

// Group 100: unconfirmed steps do not hold back the next one, at most eight wait, and a late confirmation moves,
// turns and scrolls nothing.
bool RunDelayedConfirmationGroup(SelfTestContext& context, SelfTestState& state);

// Group 103: a late own character packet (0x33) never cuts, rewinds or cancels a predicted step in any direction,
// step time or mode, while a far one or one after the step history has expired places the character.
bool RunLateOwnLookGroup(SelfTestContext& context, SelfTestState& state);

// Group 105: the position correction ends a refused step, the server's movement lock, colour codes as palette
// shifts, and the walk confirmation on the live world.
bool RunCorrectionLockGroup(SelfTestContext& context, SelfTestState& state);
