// Check groups of the modal dialogs that the server opens and of the answers the interface leaves for the frame
// loop to send: the paper popup (0x35) and its scroll bar, the item-mix window and request 0x6B, the NPC dialogs of
// packets 0x2F and 0x30 (string menu, text input, buy, bank and sell lists, dialog sequences) with their answers
// 0x39 and 0x3A, and the world map (0x2E) with its warp request 0x3F. All seven work on the live interface (group
// 80 also on the live session); groups 71, 77 and 78 print an OK line.
#pragma once

#include <cstdint>
#include <vector>

#include "client/selftest/self_test_state.h"

// Group 71: the paper's down arrow, its thumb dragged to both ends; the paper is closed again.
bool RunPaperPopupGroup(SelfTestContext& context, SelfTestState& state);

// Group 75: the mix request's bytes, Enter's first command, the picker, the amount input and the two mix lists
// handed over. Leaves slots 1 and 2 filled with the two ingredients.
bool RunItemMixGroup(SelfTestContext& context, SelfTestState& state);

// Group 76: the string menu's answer; the text input with and without its footer, cut and paste at character
// boundaries, a repeated question that keeps the draft, its selection and the dragged place, a new question that
// clears it, Enter's answer and the input's three buttons. Closes the dialog.
bool RunNpcInputGroup(SelfTestContext& context, SelfTestState& state);

// Group 77: the buy list in its long and compact layouts and its answer; bank lists of 50 to 255 rows reach their
// last row from no selection, and the 250-row list takes every scroll and move gesture.
bool RunBuyListGroup(SelfTestContext& context, SelfTestState& state);

// Group 78: the sell list's answer, and the gestures on a 52-row sequence menu and a 52-row sell list.
bool RunSellListGroup(SelfTestContext& context, SelfTestState& state);

// Group 79: a sequence menu answers its chosen row, opens again after its answer, and its Next answers without a
// choice; Enter on a sequence text runs Next.
bool RunDialogSequenceGroup(SelfTestContext& context, SelfTestState& state);

// Group 80: a world-map destination chosen by an arrow key and by a click, and the warp request 0x3F.
bool RunWorldMapGroup(SelfTestContext& context, SelfTestState& state);

// Packet 0x2F, a bank's buy list of `rows` rows named "Bank Item 1" onwards (NPC id 123, no descriptions).
std::vector<std::uint8_t> BuildBankListPacket(std::uint16_t rows);
