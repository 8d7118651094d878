// Check groups of the server packets that set a value for the whole session or end an entity's life: the sound
// packet 0x19 with sound id 0, the blind flag in the trailer of the status packet 0x08, the weather 0x1F, the map
// light of 0x15, the GM light authority 0x8D, the screen shake 0x88, and the death and return of entities. Group 8
// works on the live session; the others on scratch worlds of their own, so that the live stores stay as they are
// (group 37 on the status world that group 36 leaves in SelfTestState).
#pragma once

#include "client/selftest/self_test_state.h"

// Group 8: a sound-effect packet naming sound 0 is accepted and plays nothing.
bool RunSoundIdZeroGroup(SelfTestContext& context, SelfTestState& state);

// Group 37: the blind flag sits at the second byte of the status trailer behind whichever blocks byte 0 announces,
// survives the frame scrambler, is cleared by 0, is left alone by a trailer cut short and goes at logout.
bool RunBlindStatusGroup(SelfTestContext& context, SelfTestState& state);

// Group 38: weathers 0 to 3 are taken, 4 is refused without a change, logout brings back the sun.
bool RunWeatherGroup(SelfTestContext& context, SelfTestState& state);

// Group 39: the map packet's light value as a percent of full light, its absence as full light, a single light byte
// refused, a map that fails to load leaving the light as it was, and logout back to full light.
bool RunMapLightGroup(SelfTestContext& context, SelfTestState& state);

// Group 41: the GM light packet of version 1 grants the authority and level, another version changes nothing,
// logout takes both away.
bool RunGmLightGroup(SelfTestContext& context, SelfTestState& state);

// Group 45: a shake runs for its time only, a short packet is refused, the strength is clamped and a world reset
// stops it.
bool RunScreenShakeGroup(SelfTestContext& context, SelfTestState& state);

// Group 46: a dying creature is not revived by a late look or a second destroy, observers of a death see the fade
// end, and a parked entity returns with its next walk unless it was removed, died while parked or the map changed.
bool RunDeathAndReturnGroup(SelfTestContext& context, SelfTestState& state);
