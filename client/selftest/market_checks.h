// Check groups of the market window, each on an interface state and a market panel of its own, so that nothing
// reaches a socket or the live objects: the live window against replies built here (wire format, damaged replies,
// the buy flow and its confirmation, request-id matching, the detail text), and the preview window (who may open
// it, what closes it, categories, sort orders, the scroll bar, payment choices and the sell form's draft).
#pragma once

#include "client/selftest/self_test_state.h"

// Group 42: the live window's requests and replies, the purchase of 4 pieces of a listing whose id needs all 64
// bits behind a confirmation that a release arms and 600 ms ripen, one request at a time, replies matched by
// their id, and the detail text. Waits 650 ms of real time.
bool RunLiveMarketGroup(SelfTestContext& context, SelfTestState& state);

// Group 43: opening by GM level and the allowed flag, closing by Escape, an NPC dialog and a logout, the item
// categories and price limits, and the preview window's categories, sort orders, scroll bar, payment choices and
// sell drafts. Applies its GM packets to a scratch session of its own.
bool RunPreviewMarketGroup(SelfTestContext& context, SelfTestState& state);
