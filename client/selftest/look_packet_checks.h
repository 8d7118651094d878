// Check groups of the packets that change how characters look: the appearance packet 0x1D and the mount extension
// 0x86 for the local character and a remote one, the salon head metadata 0x8C, the 16-bit armour look 0x8B with an
// inspected profile, the mantle 0x8E with its idle timing, the wide spell 0x8F and the crown 0x8A. All of them work
// on the live session, world and interface state and leave their changes there for the groups that follow; parts
// that need data the install may lack (enough body looks, the mantle or the crown package) are skipped without a
// line.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 9: every hair and armour colour byte of 0x1D reaches the local character unchanged.
bool RunSalonPreviewColourGroup(SelfTestContext& context, SelfTestState& state);

// Group 10: 0x86 over every mount look changes only the mount of the local character and of a remote one, never
// their costume or its dye; the UFO is mount look 56, and the skate and the bajaj have their files where the
// riding table has exactly 58 or 60 looks.
bool RunMountExtensionGroup(SelfTestContext& context, SelfTestState& state);

// Group 12: the states of 0x1D, the mounted step time, a mount extension and a disguise, and the dismount that
// clears both. Leaves the local character in state 0 without mount or disguise.
bool RunLookStateGroup(SelfTestContext& context, SelfTestState& state);

// Group 21: the salon face and hair of 0x8C stay apart from the 0x1D face, are shared by the local id and key 0,
// survive a map change but not a logout, are refused when malformed and go with the removal of their entity.
// Applies group 20's second profile before and after; leaves no local salon entry.
bool RunSalonMetadataGroup(SelfTestContext& context, SelfTestState& state);

// Group 93: a 16-bit armour look of 0x8B survives a byte appearance refresh, and an inspected profile shows the
// armour skin and dye the world holds for its player (with at least 257 and 461 body looks).
bool RunArmourMetadataGroup(SelfTestContext& context, SelfTestState& state);

// Group 94: with the mantle package, mantle idle rows step every 200 ms, 0x8E looks 1000 to 1162 apply to the
// local character and to one that arrives later, and wide spells 256 to 741 start one effect each.
bool RunMantleAndWideSpellGroup(SelfTestContext& context, SelfTestState& state);

// Group 95: 0x8A crowns for the local character (and 1000 to 1515 with the crown package) and for a character
// that arrives after its crown. Restores the start-up crown and leaves character 7827457 for group 96.
bool RunCrownGroup(SelfTestContext& context, SelfTestState& state);
