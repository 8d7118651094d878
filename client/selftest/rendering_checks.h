// Check groups of the world's drawing side: the classic mounted body frames, effects of packet 0x29 and how long
// they live across map changes, refreshes and departing actors, the candle light, the spell target selector, the
// arrow-key and Tab target orders, the minimap warps with the connection prompt, and health bars, speech bubbles
// and effects drawn in a software renderer.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 11: every body look of the loaded store composes its twelve riding frames with a rider; an ordinary
// walking pose is refused.
bool RunMountedBodyFramesGroup(SelfTestContext& context, SelfTestState& state);

// Group 28: packet 0x29 starts an effect on a cell, and the same effect on the same cell replaces it. Leaves that
// effect running for group 29.
bool RunEffectPacketGroup(SelfTestContext& context, SelfTestState& state);

// Group 29: map packets clear running effects and speech bubbles, also for the same map; a buff replayed after the
// map packet survives the end of the refresh; a timed effect ends on its deadline; an actor that leaves takes its
// timed effects along and hands none to a newcomer with its id. Leaves no effect running.
bool RunEffectLifetimeGroup(SelfTestContext& context, SelfTestState& state);

// Group 30: an effect that plays once (duration 0) starts exactly one effect. Leaves no effect running.
bool RunOneShotEffectGroup(SelfTestContext& context, SelfTestState& state);

// Group 40: the candle gives light only as weapon 234 of the sword kind and only standing or riding, on the local
// character and on others, and not after it is put away or its bearer is gone.
bool RunCandleLightGroup(SelfTestContext& context, SelfTestState& state);

// Group 62: in the NPC world of group 58 the Tab selector tells characters apart and skips a hidden one. Leaves
// characters 16385 and 16386 on a 40 x 40 map for group 63.
bool RunSpellTargetSelectorGroup(SelfTestContext& context, SelfTestState& state);

// Group 73: arrow keys start at the nearest target and sweep the rows forwards or backwards, with wrap, the own
// character, removed, hidden, dying and off-screen entities.
bool RunArrowTargetGroup(SelfTestContext& context, SelfTestState& state);

// Group 90: the minimap warp list of 0x72, the connection prompt's keys and the question spell's request. Leaves
// the warps in the live world and the prompt closed.
bool RunWarpsAndPromptGroup(SelfTestContext& context, SelfTestState& state);

// Group 106: in a 704 x 480 software renderer, which it leaves in the context's holders, a raised bubble keeps
// clear of a shown health bar, bubbles of unknown and off-screen speakers are not laid out, and bubble and effect
// drawing give the caller's clip back. Leaves characters 30577 and 30578 in the live world and the custom options
// as they were.
bool RunBubbleClipGroup(SelfTestContext& context, SelfTestState& state);
