// Check groups of the audio layer, played through the live audio manager on SDL's dummy driver: equipment sounds,
// the equip and unequip feedback of packets 0x37 and 0x38, background music through packet 0x19, audio only while
// the window has the focus, and the expression sounds of packet 0x1A. Group 50 opens the audio bracket and group 56
// closes it (self_test_state.h); the volumes, the music position, its length and its pause state are read from the
// mixer itself.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 50: opens the bracket; sounds 408 and 410 play.
bool RunEquipmentSoundGroup(SelfTestContext& context, SelfTestState& state);

// Group 52: an item put on plays 408, an item taken off 410.
bool RunEquipFeedbackGroup(SelfTestContext& context, SelfTestState& state);

// Group 54: music 1000 of packet 0x19 starts once and plays its whole length; the same music again, by call or by
// packet, goes on where it is.
bool RunBackgroundMusicGroup(SelfTestContext& context, SelfTestState& state);

// Group 55: without the focus nothing is audible and sounds are dropped, not queued; the focus back restores the
// chosen volumes but keeps a manual mute, a manual pause and disabled audio.
bool RunFocusAudioGroup(SelfTestContext& context, SelfTestState& state);

// Group 56: every expression of packet 0x1A plays its sound, an unknown actor none; the login music survives a stop
// of all audio. Closes the bracket.
bool RunExpressionSoundGroup(SelfTestContext& context, SelfTestState& state);
