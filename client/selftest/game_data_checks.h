// Check groups of the game data: the map-extension index, the anchoring of HD head frames, the map cache file, the
// layout of the loaded sprite banks with the palettes and the effect table, the imported monster animations, and
// the one-line asset report. Groups 3, 4 and 6 work on scratch objects; 107 to 109 read the live world's asset
// statistics, the archives of the data folder and the live effect player.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 3: an extension index keeps the base bank's ids and is refused whole for an override, a duplicate, a value
// past the extension bank, a missing byte or base counts that differ from the loaded bank.
bool RunAdditiveMapBankGroup(SelfTestContext& context, SelfTestState& state);

// Group 4: expression heads sit on the head axis of each direction, mounted or not; other actions stay put.
bool RunHdHeadAnchorGroup(SelfTestContext& context, SelfTestState& state);

// Group 6: a complete 3 x 2 map written as a map cache reads back cell for cell.
bool RunMapCacheGroup(SelfTestContext& context, SelfTestState& state);

// Group 107: the character and weapon banks have the classic layout, every item and monster palette was read, and
// the effect table decides alone which effects outlive their frames.
bool RunSpriteLayoutGroup(SelfTestContext& context, SelfTestState& state);

// Group 108: every animation frame of the imported monsters (definitions 1601 to 2015) decodes with its palette.
bool RunImportedMonsterGroup(SelfTestContext& context, SelfTestState& state);

// Group 109: the asset report line; it cannot fail.
bool RunAssetReportGroup(SelfTestContext& context, SelfTestState& state);
