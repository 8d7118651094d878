/*
 * Builds client requests, parses the finished frames back and compares opcode and payload with
 * bytes written out here, independent of the builders. Refused input is checked as an empty frame.
 * In between, the groups drive the live interface through begin, typed text and take, and the
 * ignore entry and friend names taken that way feed the next request. A group stops at its first
 * failure, with or without a reported line.
 */
#include "client/selftest/request_checks.h"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "client/data/audio/audio.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/input_gates.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/world_texts.h"

namespace {

// SDL gives keys without a character their scancode with bit 30 set: 0xE1 is left Shift and 0xE4
// right Ctrl.
constexpr std::uint32_t kKeyLeftShift = 0x400000E1;
constexpr std::uint32_t kKeyRightCtrl = 0x400000E4;
constexpr std::uint16_t kNoModifiers = 0;

// The equipment slots that can be taken off; 5 (and the other gaps) cannot.
constexpr std::array<std::uint8_t, 14> kTakeOffSlots = {1, 2, 3, 4, 6, 7, 8, 13, 14, 16, 20, 21, 22, 23};

// The payload is spelled out per row because the byte order differs by command: throw puts extra
// before the slot, hand over puts it after, and the others send the slot alone.
struct ItemCommandCase {
    std::uint8_t opcode;
    std::int32_t slot;
    std::uint8_t extra;
    TestPayload payload;
};

// A slot of 0 means that the key with these modifiers must select nothing.
struct KeyCase {
    std::uint32_t key;
    std::uint16_t modifiers;
    std::uint8_t slot;
};

// The server's action code of each expression, A to P.
constexpr std::array<std::uint8_t, 16> kExpressionActions = {11, 12, 13, 14, 15, 16, 17, 18,
                                                             19, 20, 21, 22, 9,  10, 23, 24};
// Added to the payload byte modulo 256 to get the action code. Expression M has code 9, so its
// byte is 254: 254 + 11 = 265, which the cast to a byte cuts to 9.
constexpr std::uint8_t kActionCodeOffset = 11;
constexpr std::array<std::uint32_t, 2> kSilentActions = {25, 26};

// Four letters long; the expected payloads below write that length as a literal 0x04, so a name of
// another length needs those bytes changed too.
constexpr std::string_view kMemberName = "Kala";
constexpr std::string_view kProfileText = "Tavri Classic";

struct SpellLineCase {
    std::string_view typed;
    std::string_view sent;
};

// The rows fix the edges of the rule: 741 gets the default argument but 742 and 0 do not, an
// argument already typed stays, and the command must start the line and have a space before its
// number.
constexpr SpellLineCase kSpellLines[] = {
    {"/spell 234", "/spell 234 0"},   {"/spell 741", "/spell 741 0"}, {"/spell 234 8", "/spell 234 8"},
    {"/spell 234 0", "/spell 234 0"}, {"/spell 0", "/spell 0"},       {"/spell 742", "/spell 742"},
    {"/spell x", "/spell x"},         {"/spell234", "/spell234"},     {"halo /spell 234", "halo /spell 234"},
};

// Joins head, the raw characters of text and tail. No length is added, so a caller whose format
// needs one puts it at the end of head.
TestPayload WithText(std::initializer_list<std::uint8_t> head, std::string_view text,
                     std::initializer_list<std::uint8_t> tail = {}) {
    TestPayload payload(head);
    payload.insert(payload.end(), text.begin(), text.end());
    payload.insert(payload.end(), tail);
    return payload;
}

bool KeysChooseItemCommands() {
    std::uint8_t opcode = 0;
    bool all = false;
    if (!GetItemCommandForKey('w', kNoModifiers, opcode, all) || opcode != kItemCommandWield) return false;
    if (!GetItemCommandForKey('w', kModShift, opcode, all) || opcode != kItemCommandWear) return false;
    // Cleared so that a true after the next call can only come from Shift+H and not from the W
    // lookups.
    all = false;
    if (!GetItemCommandForKey('h', kModShift, opcode, all) || !all) return false;
    return !GetItemCommandForKey('e', kModShift, opcode, all) && !GetItemCommandForKey('t', kModShift, opcode, all) &&
           !GetItemCommandForKey('w', kModCtrl, opcode, all);
}

// The packet goes to the session but the question is read from the interface, so this also checks
// that the two are connected. Byte 0x34 comes back as slot 52, and taking it must close the
// question.
bool ThrowQuestionTakesItsSlotOnce(SelfTestContext& context) {
    if (!ApplyServerPacket(context.session, 0x4E, {0x34, 0x00}, context.error)) return false;
    if (!IsThrowConfirmOpen(context.ui) || TakeThrowConfirmSlot(context.ui) != 52) return false;
    return !IsThrowConfirmOpen(context.ui);
}

bool EscapeCancelsALocalThrowQuestion(UiState& ui) {
    BeginThrowConfirm(ui, 1);
    if (!IsThrowConfirmOpen(ui)) return false;
    CancelPromptOrDialog(ui);
    return !IsThrowConfirmOpen(ui);
}

bool GiveGoldPromptTakesTheAmount(UiState& ui) {
    constexpr std::uint32_t kAmount = 4321;
    BeginAmountPrompt(ui, true);
    HandleTypedText(ui, std::to_string(kAmount).c_str());
    if (!IsGiveGoldAmountPrompt(ui)) return false;
    std::uint32_t amount = 0;
    return TakeAmountInput(ui, amount) && amount == kAmount;
}

}  // namespace

bool RunMountUseTakeOffGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    Packet packet;
    ClearDecodedFrame(packet);
    if (!DecodesTo(BuildMountRequest(), 0x1B, {0x00, 0x01}, packet, error)) {
        return ReportSelfTestFailure("packet mount tombol R 0x1B/00/01 salah.");
    }
    // Slot 0 and slot 53 lie just outside the accepted numbers and must give an empty frame.
    if (!DecodesTo(BuildUseItemRequest(21), 0x1C, {21}, packet, error) || !BuildUseItemRequest(0).empty() ||
        !BuildUseItemRequest(53).empty()) {
        return ReportSelfTestFailure("packet penggunaan item 0x1C salah.");
    }
    // Slot 13 can be taken off; 5 lies between valid numbers but is a gap, so a plain range test
    // in the builder would fail here.
    if (!DecodesTo(BuildTakeOffRequest(13), 0x1F, {13}, packet, error) || !BuildTakeOffRequest(0).empty() ||
        !BuildTakeOffRequest(5).empty()) {
        return ReportSelfTestFailure("packet Shift+T take-off 0x1F salah.");
    }
    for (const std::uint8_t slot : kTakeOffSlots) {
        if (!DecodesTo(BuildTakeOffRequest(slot), 0x1F, {slot}, packet, error)) {
            return ReportSelfTestFailure("take-off missing equipment slot " + std::to_string(slot));
        }
    }
    // The same letter selects different slots by modifier: C alone gives 16 and Shift+C 23. M
    // alone gives 14, while Ctrl+M must give 0.
    const KeyCase unequip_keys[] = {{'l', kModShift, 20}, {'r', kModShift, 21},    {'m', kNoModifiers, 14},
                                    {'c', kModShift, 23}, {'c', kNoModifiers, 16}, {'m', kModCtrl, 0}};
    bool keys = IsModifierKey(kKeyLeftShift) && IsModifierKey(kKeyRightCtrl);
    for (const KeyCase& row : unequip_keys) keys = keys && GetUnequipSlotForKey(row.key, row.modifiers) == row.slot;
    return keys || ReportSelfTestFailure("modifier or sub accessory selector.");
}

bool RunItemRequestGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    Packet packet;
    ClearDecodedFrame(packet);
    // The two arguments land apart in the payload: 73 is the 0x49 in the second byte and 21 the
    // 0x15 in the sixth.
    if (!DecodesTo(BuildItemDetailRequest(21, 73), 0x66, {0x00, 0x49, 0x00, 0x01, 0x01, 0x15, 0x01, 0x00, 0x00}, packet,
                   error) ||
        !BuildItemDetailRequest(0, 0).empty() || !BuildItemDetailRequest(53, 0).empty()) {
        return ReportSelfTestFailure("packet detail item asli 0x66 salah.");
    }
    if (!DecodesTo(BuildDropItemRequest(21, 1), 0x08, {0x15, 0x01}, packet, error) ||
        !BuildDropItemRequest(0, 0).empty() || !BuildDropItemRequest(53, 0).empty()) {
        return ReportSelfTestFailure("packet drop item 0x08 salah.");
    }
    if (!DecodesTo(BuildPickUpRequest(0), 0x07, {0x00}, packet, error) ||
        !DecodesTo(BuildPickUpRequest(1), 0x07, {0x01}, packet, error)) {
        return ReportSelfTestFailure("packet pickup ,/Shift+, 0x07 salah.");
    }

    // The rest of the group ends the run without a line.
    const ItemCommandCase commands[] = {
        {kItemCommandWield, 1, 0, {0x01}},
        {kItemCommandWear, 52, 0, {0x34}},
        {kItemCommandEat, 27, 0, {0x1B}},
        {kItemCommandThrow, 2, 0, {0x00, 0x02}},
        {kItemCommandThrow, 2, 1, {0x01, 0x02}},
        {kItemCommandHandOver, 52, 0, {0x34, 0x00}},
        {kItemCommandHandOver, 52, 1, {0x34, 0x01}},
    };
    for (const ItemCommandCase& row : commands) {
        if (!DecodesTo(BuildItemCommandRequest(row.opcode, row.slot, row.extra), row.opcode, row.payload, packet,
                       error)) {
            return false;
        }
    }
    if (!BuildItemCommandRequest(kItemCommandThrow, 0, 0).empty() ||
        !BuildItemCommandRequest(kItemCommandHandOver, 53, 0).empty() || !BuildItemCommandRequest(255, 1, 0).empty()) {
        return false;
    }
    // 305419896 is 0x12345678, four different bytes, so a wrong byte order or a cut amount would
    // show. Zero gold is refused.
    if (!DecodesTo(BuildGiveGoldRequest(305419896), 0x2A, {0x12, 0x34, 0x56, 0x78}, packet, error) ||
        !BuildGiveGoldRequest(0).empty()) {
        return false;
    }
    if (!KeysChooseItemCommands() || !ThrowQuestionTakesItsSlotOnce(context) ||
        !EscapeCancelsALocalThrowQuestion(context.ui) || !GiveGoldPromptTakesTheAmount(context.ui)) {
        return false;
    }
    ReportSelfTestOk("W/Wear/E/T/H/stack/gold original packet vectors, modifier guards and throw confirm/cancel.");
    return true;
}

bool RunExpressionRequestGroup(SelfTestContext& context, SelfTestState&) {
    Packet packet;
    ClearDecodedFrame(packet);
    for (std::size_t i = 0; i < kExpressionActions.size(); ++i) {
        const bool sent = ParsePacketFrame(BuildEmoteRequest(static_cast<std::int32_t>(i)), packet, context.error) &&
                          packet.opcode == 0x1D && packet.payload.size() == 1 &&
                          static_cast<std::uint8_t>(packet.payload[0] + kActionCodeOffset) == kExpressionActions[i];
        if (!sent) {
            const char letter = static_cast<char>('A' + i);
            return ReportSelfTestFailure("ekspresi " + std::string(1, letter) + std::string(kEmoteCodeMismatchText));
        }
    }
    // The first index past the table, 16, must give an empty frame.
    bool refused = BuildEmoteRequest(static_cast<std::int32_t>(kExpressionActions.size())).empty();
    for (const std::uint32_t action : kSilentActions) refused = refused && GetActionSoundId(action) == 0;
    return refused || ReportSelfTestFailure("ekspresi tidak dikenal diterima.");
}

bool RunKeyPromptRequestGroup(SelfTestContext& context, SelfTestState&) {
    std::string& error = context.error;
    UiState& ui = context.ui;
    Packet packet;
    ClearDecodedFrame(packet);
    if (!DecodesTo(BuildGroupInviteRequest(kMemberName), 0x2E, WithText({0x04}, kMemberName), packet, error)) {
        return ReportSelfTestFailure("packet undangan kelompok 0x2E salah.");
    }
    BeginGroupInvitePrompt(ui);
    HandleTypedText(ui, std::string(kMemberName).c_str());
    std::string member;
    if (!TakeGroupInviteInput(ui, member) || member != kMemberName) {
        return ReportSelfTestFailure("input nama anggota kelompok salah.");
    }
    if (!DecodesTo(BuildOpenRequest(), 0x20, {}, packet, error)) {
        return ReportSelfTestFailure("original O/onOpen packet.");
    }
    if (!DecodesTo(BuildClickRequest(305419896), 0x43, {0x01, 0x12, 0x34, 0x56, 0x78}, packet, error)) {
        return ReportSelfTestFailure("packet klik objek 0x43 salah.");
    }
    // The F1 request uses the ordinary click builder with the highest id; the next check expects
    // the value one below it from a builder of its own.
    if (!DecodesTo(BuildClickRequest(0xFFFFFFFF), 0x43, {0x01, 0xFF, 0xFF, 0xFF, 0xFF}, packet, error)) {
        return ReportSelfTestFailure("packet F1Npc 0x43 salah.");
    }
    if (!DecodesTo(BuildSubpathChatRequest(), 0x43, {0x01, 0xFF, 0xFF, 0xFF, 0xFE}, packet, error)) {
        return ReportSelfTestFailure("packet F2 Subpath Chat 0x43 salah.");
    }
    if (!DecodesTo(BuildMinimapRequest(), 0x7A, {}, packet, error)) {
        return ReportSelfTestFailure("request minimap/warp Classic 0x7A salah.");
    }

    // Two separate inputs: the first answers the menu with "a" for add, the second is the name.
    // The "a" must not end up in the name.
    BeginIgnoreListMenu(ui);
    HandleTypedText(ui, "a");
    HandleTypedText(ui, std::string(kMemberName).c_str());
    std::uint8_t add = 0;
    std::string ignored;
    if (!TakeIgnoreListEntry(ui, add, ignored) || add == 0 || ignored != kMemberName) {
        return ReportSelfTestFailure("alur input Ignore List F9 salah.");
    }
    if (!DecodesTo(BuildIgnoreListRequest(add != 0, ignored), 0x0D, WithText({0x02, 0x04}, kMemberName), packet,
                   error)) {
        return ReportSelfTestFailure("packet Ignore List F9 0x0D/02 salah.");
    }
    if (!DecodesTo(BuildF4MenuRequest(), 0x1B, {0x07}, packet, error)) {
        return ReportSelfTestFailure("packet menu F4 0x1B/07 salah.");
    }

    // The name goes into the first field, which has the focus on opening. One focus step per
    // friend field then leads to the OK button, so a missing or extra stop in the focus order
    // makes the press return something else.
    OpenFriendListDialog(ui);
    HandleTypedText(ui, std::string(kMemberName).c_str());
    for (std::size_t field = 0; field < kFriendCount; ++field) CycleSettingsFocus(ui, false);
    const DialogCommand pressed = PressFocusedDialogButton(ui);
    FriendNames friends;
    if (pressed != DialogCommand::Ok || !TakeFriendListChanges(ui, friends) || friends[0] != kMemberName) {
        return ReportSelfTestFailure("dialog F3 TEMAN-TEMAN tidak menyimpan 20 field.");
    }
    // The payload ends one zero byte after the single name, so the fields left empty must not each
    // add bytes of their own.
    if (!DecodesTo(BuildFriendListRequest(friends), 0x77, WithText({0x0C}, kMemberName, {0x00}), packet, error)) {
        return ReportSelfTestFailure("packet daftar teman F3 0x77 salah.");
    }
    const auto length = static_cast<std::uint8_t>(kProfileText.size());
    if (!DecodesTo(BuildProfileRequest(kProfileText), 0x4F, WithText({0x00, 0x00, length}, kProfileText), packet,
                   error)) {
        return ReportSelfTestFailure("packet profil 0x4F salah.");
    }
    return true;
}

bool RunSpellCommandGroup(SelfTestContext&, SelfTestState&) {
    for (const SpellLineCase& row : kSpellLines) {
        Packet packet;
        ClearDecodedFrame(packet);
        std::string error;
        // Mode, length and closing zero need three bytes; with fewer, size() - 3 would wrap to a
        // huge unsigned count. For "/spell 0" the payload has 8 + 3 = 11 bytes and the view covers
        // the 8 in the middle.
        if (!ParsePacketFrame(BuildChatRequest(row.typed, 0, 0), packet, error) || packet.payload.size() < 3) {
            return false;
        }
        // Mode and length before the text, the closing zero after it.
        const std::string_view sent(reinterpret_cast<const char*>(packet.payload.data()) + 2,
                                    packet.payload.size() - 3);
        if (sent != row.sent) return false;
    }
    ReportSelfTestOk(
        "single-argument /spell234 explicitly defaults to0; complete commands/chat unchanged; actual wire "
        "encode/decode.");
    return true;
}
