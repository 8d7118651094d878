/*
 * Defines the order of the whole self-test run as one constant table, pairing each number and
 * subject with a group function and, where needed, with the range of earlier groups whose state it
 * reads. A compile-time check walks the rows and stops the build when numbering, ranges or the row
 * count disagree. The runner gets the table through a span, goes down it from group 1, and uses
 * the ranges to add groups to a partial selection. Rows that give only three values keep both ends
 * of the range at 0, which means they read nothing left by earlier groups.
 */
#include "client/selftest/self_test_groups.h"

#include "client/selftest/audio_checks.h"
#include "client/selftest/board_mail_checks.h"
#include "client/selftest/chat_checks.h"
#include "client/selftest/codec_input_checks.h"
#include "client/selftest/game_data_checks.h"
#include "client/selftest/input_logout_checks.h"
#include "client/selftest/look_packet_checks.h"
#include "client/selftest/market_checks.h"
#include "client/selftest/npc_dialog_checks.h"
#include "client/selftest/npc_map_checks.h"
#include "client/selftest/options_social_checks.h"
#include "client/selftest/profile_exchange_checks.h"
#include "client/selftest/region_combat_checks.h"
#include "client/selftest/remote_walker_checks.h"
#include "client/selftest/rendering_checks.h"
#include "client/selftest/request_checks.h"
#include "client/selftest/session_state_checks.h"
#include "client/selftest/shell_config_checks.h"
#include "client/selftest/walking_checks.h"

namespace {

// clang-format off
constexpr SelfTestGroupRow kSelfTestGroupRows[] = {
    // number, subject, group, earliest and latest group whose state it reads
    {1, "renderer preference", RunRendererPreferenceGroup},
    {2, "embedded patcher migration", RunPatcherMigrationGroup},
    {3, "additive map bank", RunAdditiveMapBankGroup},
    {4, "HD head anchor", RunHdHeadAnchorGroup},
    {5, "window-state file", RunWindowStateGroup},
    {6, "map cache written and read back", RunMapCacheGroup},
    {7, "login page Tab order", RunLoginTabOrderGroup},
    {8, "sound id 0 in packet 0x19 is ignored", RunSoundIdZeroGroup},
    {9, "salon preview colours of packet 0x1D", RunSalonPreviewColourGroup},
    {10, "mount extension 0x86 keeps costume and dye", RunMountExtensionGroup},
    {11, "classic mounted body frames", RunMountedBodyFramesGroup},
    {12, "states of packet 0x1D, mounted walk timing, mount extension and disguise", RunLookStateGroup},
    {13, "item swap prompt, page counts and user list", RunSlotSwapPagesGroup},
    {14, "two-stage whisper prompt, reply partner and line limits", RunWhisperPromptGroup},
    {15, "chat line Enter, history, caret, selection, paste and shout", RunChatLineGroup},
    {16, "speech bubbles and speech packet 0x0D", RunSpeechBubbleGroup},
    {17, "chat log scrolling", RunChatLogScrollGroup},
    {18, "message packet 0x0A, item mini-texts and the notice log", RunNoticeLogGroup},
    {19, "own status 0x39, player profile 0x34 and the GM click", RunProfilePacketGroup},
    {20, "a second profile, a damaged profile and the Legends reading position", RunSecondProfileGroup},
    {21, "salon head metadata 0x8C", RunSalonMetadataGroup, 20, 20},
    {22, "exchange packets 0x42 and requests 0x4A", RunExchangeGroup},
    {23, "board and T-Mail dialogs and the T-Mail editor", RunBoardMailDialogGroup},
    {24, "received T-Mail and its reply", RunReceivedMailGroup},
    {25, "board list and paging of long post lists and mailboxes", RunBoardPagingGroup},
    {26, "post list commands, delete confirmation and post view", RunPostListCommandsGroup},
    {27, "the player's own status pages", RunOwnStatusPagesGroup},
    {28, "effects of packet 0x29", RunEffectPacketGroup},
    {29, "effect lifetime", RunEffectLifetimeGroup, 28, 28},
    {30, "one-shot blessing", RunOneShotEffectGroup},
    {31, "page limits", RunPageLimitsGroup, 27, 27},
    {32, "packet frame codec", RunFrameCodecGroup},
    {33, "heartbeat reply and the Ctrl+R refresh", RunHeartbeatRefreshGroup},
    {34, "GUI text of packet 0x58", RunGuiTextGroup},
    {35, "client timer of packet 0x67", RunClientTimerGroup},
    {36, "unread-mail and parcel flags of status packet 0x08", RunMailFlagsGroup, 24, 24},
    {37, "blind flag of the status packet 0x08", RunBlindStatusGroup, 36, 36},
    {38, "weather 0x1F", RunWeatherGroup},
    {39, "map light of 0x15", RunMapLightGroup},
    {40, "candle light", RunCandleLightGroup},
    {41, "GM light authority 0x8D", RunGmLightGroup},
    {42, "live market wire format, buy flow and reply matching", RunLiveMarketGroup},
    {43, "market access, closing rules and the preview window", RunPreviewMarketGroup},
    {44, "mount, use and take-off requests", RunMountUseTakeOffGroup},
    {45, "screen shake 0x88", RunScreenShakeGroup},
    {46, "death, observers and returning entities", RunDeathAndReturnGroup},
    {47, "item requests, item keys and item prompts", RunItemRequestGroup},
    {48, "drop gold and the merchant row description", RunDropGoldAndMerchantGroup},
    {49, "expression requests", RunExpressionRequestGroup},
    {50, "equipment sounds", RunEquipmentSoundGroup},
    {51, "requests for walkers not yet known", RunUnknownWalkerGroup},
    {52, "equip and unequip feedback", RunEquipFeedbackGroup, 50, 50},
    {53, "first entry of the login menu", RunLoginMenuEntryGroup, 50, 50},
    {54, "background music through packet 0x19", RunBackgroundMusicGroup, 50, 50},
    {55, "audio only while focused", RunFocusAudioGroup, 54, 54},
    {56, "expression sounds of packet 0x1A", RunExpressionSoundGroup, 50, 50},
    {57, "inventory drag", RunInventoryDragGroup},
    {58, "NPC and creature appearance in packet 0x33", RunNpcAppearanceGroup},
    {59, "capability request 0x86", RunCapabilityRequestGroup, 58, 58},
    {60, "NPC names of packet 0x87", RunNpcNameGroup, 59, 59},
    {61, "a view refresh drops entities that the server no longer lists", RunViewRefreshGroup, 60, 60},
    {62, "spell target selector", RunSpellTargetSelectorGroup, 58, 58},
    {63, "NPC identity and the NPC click", RunNpcClickGroup, 59, 62},
    {64, "requests sent by keys, prompts and dialogs", RunKeyPromptRequestGroup},
    {65, "sound dialog (F8), additional options (F12) and the screen shake", RunSoundAndExtraOptionsGroup},
    {66, "custom options and options per character", RunCharacterOptionsGroup},
    {67, "options dialog (F10), double click, Enter-to-talk and spell-macro letters (F11)", RunOptionsAndSpellMacroGroup},
    {68, "word macros persistence", RunWordMacroPersistenceGroup},
    {69, "friend list per character", RunFriendListGroup, 68, 68},
    {70, "recent whisper partners", RunWhisperPartnerGroup, 68, 68},
    {71, "paper popup scroll bar", RunPaperPopupGroup},
    {72, "group members in the status page", RunGroupMemberScrollGroup},
    {73, "arrow target cycling", RunArrowTargetGroup},
    {74, "word macros and the Alt+X quit prompt", RunWordMacroAndQuitGroup},
    {75, "item mix and request 0x6B", RunItemMixGroup},
    {76, "NPC string menu, text input and the 0x39 answer", RunNpcInputGroup},
    {77, "buy lists and long bank lists", RunBuyListGroup},
    {78, "sell list and long menus", RunSellListGroup},
    {79, "dialog sequences and the 0x3A answer", RunDialogSequenceGroup},
    {80, "world map and warp request 0x3F", RunWorldMapGroup},
    {81, "the one-argument \"/spell\" command", RunSpellCommandGroup},
    {82, "chat, window letterbox, walk edge strip and swing", RunChatWindowWalkSwingGroup},
    {83, "Alt-macro repeat gate and mouse bounce gate", RunInputGatesGroup},
    {84, "keys to slots, slot letters, the emotion and take-off prompts", RunSlotKeysGroup},
    {85, "inventory hit test", RunInventoryHitTestGroup},
    {86, "spell that asks a question", RunSpellQuestionGroup},
    {87, "UTF-8 editing of the answer line", RunAnswerLineEditingGroup},
    {88, "user list 0x36 and whispering from it", RunUserListWhisperGroup},
    {89, "spell that asks for a target, cast request 0x0F and target order", RunSpellTargetGroup},
    {90, "Tab order, minimap warps, connection prompt", RunWarpsAndPromptGroup},
    {91, "region request and right-click path search", RunRegionPathGroup},
    {92, "region packet, health bars, damage numbers and action timing on the live world", RunRegionCombatGroup},
    {93, "16-bit armour looks and the inspected profile", RunArmourMetadataGroup, 92, 92},
    {94, "mantle timing, mantle packets and wide spells", RunMantleAndWideSpellGroup},
    {95, "crown packets", RunCrownGroup},
    {96, "totem status, map-edge strips and Ctrl+W", RunTotemStripGroup, 95, 95},
    {97, "walk speed 0x89 (the Dash)", RunDashSpeedGroup},
    {98, "walk timing table and held arrow keys", RunWalkTimingGroup},
    {99, "GM walking and cells that block", RunGmBlockingGroup, 98, 98},
    {100, "delayed walk confirmations", RunDelayedConfirmationGroup},
    {101, "smoothing of remote characters", RunRemoteSmoothingGroup},
    {102, "replay of a recorded walk", RunWalkReplayGroup},
    {103, "a late own LOOK against predicted steps", RunLateOwnLookGroup},
    {104, "frame pacing and animation clocks", RunAnimationClockGroup},
    {105, "position correction, movement lock, colour codes and walk confirmation", RunCorrectionLockGroup},
    {106, "health bars, speech bubbles and clipping in a software renderer", RunBubbleClipGroup},
    {107, "sprite bank layout, palettes and effect table", RunSpriteLayoutGroup},
    {108, "imported monster sprites", RunImportedMonsterGroup},
    {109, "asset report", RunAssetReportGroup},
    {110, "logout", RunLogoutGroup},
};
// clang-format on

constexpr bool RowsAreInOrder() {
    // Counts the rows already accepted, so it starts at 0 and is raised before each comparison:
    // the first row is held against 1, the second against 2. After the loop it equals the number
    // of rows, which the last line compares with the declared count.
    std::uint32_t number = 0;
    for (const SelfTestGroupRow& row : kSelfTestGroupRows) {
        // A gap, a repeated number or two swapped rows all end here. With rows 1, 2, 4 the third
        // pass compares 4 with 3 and fails. The runner depends on this order: it sizes its
        // selection by the number of rows and indexes it by `number`, so a number beyond the row
        // count would reach outside that vector. When a row is inserted in the middle, every later
        // row has to be renumbered, and so do the ranges that point at moved rows; an old range
        // that still names earlier groups passes this check although it now means other groups.
        if (row.number != ++number) return false;
        // The range has to run upwards and end before the row itself. Row 63 with 59 to 62 passes,
        // since 59 is not above 62 and 62 is below 63; a last need of 63 would fail, because a
        // group cannot read state it has yet to leave. Rows without needs pass as 0 and 0, as 0 is
        // below every number from 1 up. Needing only earlier rows also rules out cycles, and it
        // lets the runner resolve chains in a single pass from the bottom: row 55 needs 54, and 54
        // needs 50, so choosing 55 alone runs 50, 54 and 55.
        if (row.needs_first > row.needs_last || row.needs_last >= row.number) return false;
    }
    // Catches what the loop cannot see: a table cut off at its end is still numbered without gaps.
    // With the last row gone the loop finishes at 109, which differs from the 110 declared in the
    // header. Adding or removing a group therefore means changing the constant together with the
    // table, or the build stops.
    return number == kSelfTestGroupCount;
}
// Checking at compile time means a wrong table never reaches a run, so the runner does not test
// the order again. The check covers numbers and ranges only. It does not look at the function
// pointers, so a row without a function still builds and fails when the run reaches it, and it
// cannot tell whether a group reads state from a group that its range leaves out.
static_assert(RowsAreInOrder(), "one row per group, numbered in order, needing only earlier groups");

}  // namespace

// The span views a constant array with static storage, so it stays valid for the whole program and
// callers may keep it without copying. Its length is the row count, which the runner also uses as
// the highest group number it accepts in a selection.
std::span<const SelfTestGroupRow> SelfTestGroupTable() {
    return kSelfTestGroupRows;
}
