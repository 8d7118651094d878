// Check groups of the side panel's status pages and what fills them: the own status packet 0x39, another player's
// profile 0x34 in its extended, long and classic layouts, a GM's NPC menu over a shown profile, the order and the
// limits of the character, item and spell pages, the Legends page's reading position, a player-to-player exchange
// (packets 0x42, requests 0x4A), dropping gold (0x24) and the description of a merchant row. All six work on the
// live interface and session and print no OK line.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 19: the own status keeps the Equipments page; a profile's id block wins over the requested id and a
// classic profile takes the requested one; neither the own status nor a GM menu replaces the shown player; Page
// Down and Page Up walk Equipments, Profile and Legends.
bool RunProfilePacketGroup(SelfTestContext& context, SelfTestState& state);

// Group 20: a second profile replaces the whole first one and shows its Equipments page; a damaged profile changes
// nothing; the Legends page opens at its last rows, keeps the reader's place while it stays open, and opens at the
// top for a list that fits. Leaves the second profile ("Target B") shown and in `state.second_profile_packet`.
bool RunSecondProfileGroup(SelfTestContext& context, SelfTestState& state);

// Group 22: an exchange started by 0x42, a stacked item offered with its amount, the first confirmation waiting
// for the partner and the second ending the exchange with its pop-up and a notice line; the 0x4A requests built
// on the way. Leaves "Mandau Kayu (10)" in slot 1 and the pop-up open.
bool RunExchangeGroup(SelfTestContext& context, SelfTestState& state);

// Group 27: Page Down from the own Equipments page reaches Character's Status, then Legends (left shown).
bool RunOwnStatusPagesGroup(SelfTestContext& context, SelfTestState& state);

// Group 31: Page Up and Page Down stop at the first and last item, spell and character pages.
bool RunPageLimitsGroup(SelfTestContext& context, SelfTestState& state);

// Group 48: the drop-gold request and its amount prompt, and the description of the selected merchant row, which a
// new list clears. Leaves no NPC dialog and no amount prompt.
bool RunDropGoldAndMerchantGroup(SelfTestContext& context, SelfTestState& state);
