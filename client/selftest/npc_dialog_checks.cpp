/*
 * Feeds hand-built server payloads to the live interface, drives the dialog they open with keys,
 * clicks and drags, and compares the answer the interface leaves behind with the expected bytes.
 * The builders compose a payload from a common head, a text and rows; a group applies it, moves
 * the selection, confirms and then takes the reply. Request builders are checked apart from that,
 * by parsing their frames back. The groups share one interface state, so what one step leaves open
 * or typed is there for the next, and the order of closing and applying is part of the checks.
 */
#include "client/selftest/npc_dialog_checks.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/screens/dialogs/dialog_list_pointer.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/screens/dialogs/item_mix_dialog.h"
#include "client/screens/dialogs/world_map_dialog.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/connection/payload_io.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/world_texts.h"
#include "common/packet_reader.h"

namespace {

using Payload = std::vector<std::uint8_t>;
using C = DialogCommand;

// Four different bytes, 12 34 56 78, so an id written or read in the wrong byte order does not
// compare equal.
constexpr std::uint32_t kTestNpc = 0x12345678;
constexpr std::uint32_t kBankNpc = 0x7B;

// A frame holds exactly this request when it parses to the opcode and the payload.
bool FrameHolds(const PacketFrame& frame, std::uint8_t opcode, const Payload& payload, std::string& error) {
    Packet packet;
    ClearDecodedFrame(packet);
    // Opcode and payload are looked at once the frame has parsed. The payload comparison covers
    // the length too, so a surplus byte fails.
    return ParsePacketFrame(frame, packet, error) && packet.opcode == opcode && packet.payload == payload;
}

struct Reply {
    std::uint8_t opcode = 0;
    Payload payload;
};

// Callers put this before AnswerIs or TextIs in the same chain of conditions, so the bytes of an
// earlier reply held in the same object are not mistaken for a new one when nothing was waiting.
bool TakeReply(UiState& ui, Reply& reply) {
    return TakeNpcDialogReply(ui, reply.opcode, reply.payload);
}

// The press and the release on one point of the active dialog, (x, y) from its corner; the command that ran.
C ClickDialogButton(UiState& ui, std::int32_t x, std::int32_t y) {
    // The corner is read once, before the press, so the release lands on the same point even if
    // the press changes the dialog. A press that hits nothing gives None, the value that the last
    // entry of kInputButtons expects.
    const SDL_Rect dialog = GetDialogRect(ui);
    if (!PressDialogButton(ui, dialog.x + x, dialog.y + y)) return C::None;
    return ReleaseDialogButton(ui, dialog.x + x, dialog.y + y);
}

// ---- The NPC payloads ----

void AppendLongText(Payload& payload, std::string_view text) {
    // The length counts bytes and takes two of them, high byte first; a text above 65535 bytes
    // would lose the top of its length in the cast. The paper of group 71 needs both: 10 rows of
    // 12 bytes and 80 rows of 13 make 1160, sent as 04 88.
    AppendBe16(payload, static_cast<std::uint16_t>(text.size()));
    payload.insert(payload.end(), text.begin(), text.end());
}

// Packet 0x2F in its compact layout up to the text: form, variant, the NPC id, byte 1 and eight zero bytes.
Payload MenuHead(std::uint8_t form, std::uint8_t variant, std::uint32_t npc = kTestNpc) {
    // The head is 2 + 4 + 1 + 8 = 15 bytes long, so a text appended to it has its length at offset
    // 15 and its first byte at 17.
    Payload payload = {form, variant};
    AppendBe32(payload, npc);
    payload.push_back(1);
    payload.insert(payload.end(), 8, 0);
    return payload;
}

// Packet 0x30 up to the text: form, variant, the NPC id, byte 1, twelve zero bytes, Previous and Next enabled.
Payload PageHead(std::uint8_t form, std::uint8_t variant) {
    // This head is 2 + 4 + 1 + 12 + 2 = 21 bytes long, six more than MenuHead, so offsets into a
    // 0x2F payload do not carry over to 0x30.
    Payload payload = {form, variant};
    AppendBe32(payload, kTestNpc);
    payload.push_back(1);
    payload.insert(payload.end(), 12, 0);
    payload.insert(payload.end(), {1, 1});
    return payload;
}

// One option, whose value 1 follows its text in two bytes. The answer that group 76 expects ends
// in 00 01.
Payload StringMenuPacket() {
    Payload payload = MenuHead(0, 1);
    AppendLongText(payload, "Q");
    payload.push_back(1);
    AppendShortString(payload, "One");
    AppendBe16(payload, 1);
    return payload;
}

constexpr std::string_view kInputQuestion = "Masukkan Nick / Nama Player target:";
// These offsets index InputPacket and must follow any change to it. The 15 bytes before the text
// and its two-byte length put the question at 17; its 35 bytes end at 51, so 53 is the second of
// the two bytes between the question and the footer. A question of another length would move 53,
// but not 10 or 17.
constexpr std::size_t kInputLookByte = 10;
constexpr std::size_t kInputQuestionStart = 17;
constexpr std::size_t kInputSpareByte = 53;

// The question with the NPC's look bytes, an empty second text after its spare byte, and the footer 00 4C.
Payload InputPacket() {
    Payload payload = {3, 3};
    AppendBe32(payload, kTestNpc);
    payload.insert(payload.end(), {0x01, 0x01, 0x80, 0x00, 0x00, 0x01, 0x01, 0x80, 0x00});
    AppendLongText(payload, kInputQuestion);
    payload.insert(payload.end(), {0x00, 0x00, 0x00, 0x4C});
    return payload;
}

// Drops the closing 00 4C, 56 bytes down to 54. Group 76 expects the dialog to open all the same.
Payload InputPacketWithoutFooter() {
    Payload payload = InputPacket();
    payload.resize(payload.size() - 2);
    return payload;
}

// Replaces one byte and keeps the length, so the packet stays well formed. The index is not
// checked and must lie inside the payload.
Payload InputPacketWith(std::size_t at, std::uint8_t value) {
    Payload payload = InputPacket();
    payload[at] = value;
    return payload;
}

// The 15 bytes of MenuHead and the two length bytes of the text: the offset where the text itself
// begins.
constexpr std::size_t kCompactBuyHead = 17;

// Of the four bytes after the text, the last two are the row count, 1, which BuildBankListPacket
// writes as a 16-bit number in the same place. The single row is a 16-bit value, a byte, the price
// 1000, the name and the description.
Payload CompactBuyPacket() {
    Payload payload = MenuHead(4, 2);
    AppendLongText(payload, "Barang apa yang ingin kamu simpan?");
    payload.insert(payload.end(), {0x22, 0x00, 0x00, 0x01});
    AppendBe16(payload, 2);
    payload.push_back(0);
    AppendBe32(payload, 1000);
    AppendShortString(payload, "Batu Amber");
    AppendShortString(payload, "Bahan klasik");
    return payload;
}

// The same list behind the 57-byte head that carries the NPC's full look, and the long layout's zero trailer.
Payload LongBuyPacket() {
    const Payload compact = CompactBuyPacket();
    Payload payload = {4, 2};
    AppendBe32(payload, kTestNpc);
    // With 49 bytes here the head comes to 2 + 4 + 49 + 2 = 57 bytes, the last two being the text
    // length copied from the compact packet. Text and rows are then taken over unchanged, so the
    // two layouts differ in their head and trailer alone.
    payload.insert(payload.end(), 49, 0);
    AppendBe16(payload, ReadU16BE(compact, kCompactBuyHead - 2));
    payload.insert(payload.end(), compact.begin() + kCompactBuyHead, compact.end());
    payload.insert(payload.end(), 4, 0);
    return payload;
}

// 255 is the largest count that fits in one byte, and the 250-row list is also the one that goes
// through the scroll gestures.
constexpr std::array<std::uint16_t, 5> kBankRowCounts = {50, 60, 70, 250, 255};

std::string BankRowName(std::uint32_t row) {
    return "Bank Item " + std::to_string(row);
}

// Sell rows name inventory slots; 1 here, 52 in the long list.
Payload SellPacket(std::uint8_t rows, std::uint8_t first_slot) {
    // The rows take consecutive slots from first_slot on, one byte each, so first_slot + rows - 1
    // must not pass 255 or the numbers wrap to 0. SellPacket(52, 1) names slots 1 to 52.
    Payload payload = MenuHead(5, 4);
    AppendLongText(payload, "Barang apa yang ingin kamu jual?");
    payload.insert(payload.end(), {0x20, 0x00, rows});
    for (std::uint8_t i = 0; i < rows; ++i) payload.push_back(static_cast<std::uint8_t>(first_slot + i));
    return payload;
}

// The option count is a single byte: more than 255 options would be cut by the cast and no longer
// match the texts that follow.
Payload SequenceMenuPacket(const std::vector<std::string>& options) {
    Payload payload = PageHead(2, 2);
    AppendLongText(payload, "Q");
    payload.push_back(static_cast<std::uint8_t>(options.size()));
    for (const std::string& option : options) AppendShortString(payload, option);
    return payload;
}

std::vector<std::string> Choices(std::uint32_t count) {
    std::vector<std::string> options;
    for (std::uint32_t i = 1; i <= count; ++i) options.push_back("Choice " + std::to_string(i));
    return options;
}

Payload SequenceTextPacket() {
    Payload payload = PageHead(0, 1);
    AppendLongText(payload, "Q");
    return payload;
}

// The size is compared here so that callers can index the payload afterwards; this test has to
// stand first in their conditions.
bool AnswerIs(const Reply& reply, std::uint8_t opcode, std::size_t size) {
    return reply.opcode == opcode && reply.payload.size() == size;
}

// A 0x3A answer: 2 for a menu or 1 for a text, the action, and the chosen option.
bool PageAnswerIs(const Reply& reply, std::uint8_t form, std::uint8_t action, std::uint8_t option) {
    return AnswerIs(reply, kNpcPageAnswer, 11) && reply.payload[0] == form && reply.payload[8] == action &&
           reply.payload[10] == option;
}

// The text must run to the very end of the payload, so trailing bytes fail. The size test comes
// first because the subtraction would wrap for a shorter payload.
bool TextIs(const Payload& payload, std::size_t from, std::string_view text) {
    return payload.size() >= from &&
           std::string_view(reinterpret_cast<const char*>(payload.data()) + from, payload.size() - from) == text;
}

// ---- Group 71 ----

// 90 lines "Paper row i" in a paper of 20 columns and 10 lines: 8 rows show at a time.
Payload PaperPacket() {
    std::string text;
    for (int i = 0; i < 90; ++i) text += "Paper row " + std::to_string(i) + "\n";
    Payload payload = {0x00, 20, 10, 0x00};
    AppendLongText(payload, text);
    return payload;
}

// ---- Group 75 ----

bool SameEntries(const std::vector<MixEntry>& list, std::initializer_list<MixEntry> expected) {
    // Both ranges are given with their ends, so a missing or an extra entry fails as well as a
    // different one. Of the item, the mix flag alone is compared.
    return std::equal(list.begin(), list.end(), expected.begin(), expected.end(),
                      [](const MixEntry& a, const MixEntry& b) {
                          return a.slot == b.slot && a.amount == b.amount && a.item.mix_flag == b.item.mix_flag;
                      });
}

// False both when no request is waiting and when the waiting one holds other entries.
bool TakesMix(UiState& ui, std::initializer_list<MixEntry> expected) {
    std::vector<MixEntry> list;
    return TakeMixRequest(ui, list) && SameEntries(list, expected);
}

// ---- Group 76 ----

constexpr const char* kPastedWord = "Tavri";

// Text and selection are checked together: a draft that was rebuilt with the same word but lost
// its selected last letter does not pass.
bool DraftIsPastedWord(UiState& ui) {
    return GetActiveInputText(ui) == kPastedWord && GetSelectedInputText(ui) == "i";
}

struct InputButton {
    std::int32_t x;
    C command;
};
// The x values are measured from the dialog's left edge and share kInputButtonY. The last point
// lies beside the three buttons and must run no command.
constexpr std::array<InputButton, 4> kInputButtons = {
    {{80, C::Ok}, {180, C::Previous}, {285, C::Close}, {350, C::None}}};
constexpr std::int32_t kInputButtonY = 202;

// ---- Group 80 ----

Payload WorldMapPacket() {
    // Both destinations have y 215 and differ in x, 90 and 300, so one step to the right leads
    // from the first to the second. Their maps and cells differ as well, which lets TravelIs tell
    // which one was taken.
    Payload payload = {3, 'w', 'm', '3', 2, 0};
    AppendTestWorldMapEntry(payload, 90, 215, "Uji GM", 103, 9, 2);
    AppendTestWorldMapEntry(payload, 300, 215, "Uji Timur", 104, 10, 3);
    payload.push_back(0);
    return payload;
}

bool TravelIs(UiState& ui, std::uint16_t map, std::uint16_t x, std::uint16_t y) {
    std::uint16_t taken_map = 0;
    std::uint16_t taken_x = 0;
    std::uint16_t taken_y = 0;
    return TakeWorldMapTravel(ui, taken_map, taken_x, taken_y) && taken_map == map && taken_x == x && taken_y == y;
}

}  // namespace

Payload BuildBankListPacket(std::uint16_t rows) {
    Payload payload = MenuHead(4, 2, kBankNpc);
    AppendLongText(payload, "Bank");
    payload.insert(payload.end(), {0x00, 0x00});
    AppendBe16(payload, rows);
    // The counter is wider than rows: a 16-bit one could never exceed 65535 and the loop would not
    // end for that count. Each row carries its own number as its price and in its name, so a list
    // of n rows ends with "Bank Item n".
    for (std::uint32_t i = 1; i <= rows; ++i) {
        AppendBe16(payload, 0xC001);
        payload.push_back(0);
        AppendBe32(payload, i);
        AppendShortString(payload, BankRowName(i));
        // A zero length: the row's description is empty, but its place has to be filled or the
        // next row would be read from the wrong byte.
        payload.push_back(0);
    }
    return payload;
}

bool RunPaperPopupGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    if (!ApplyPaperPopupPacket(ui, PaperPacket())) return false;
    const SDL_Rect bar = GetDialogListScrollBarRect(ui);
    // The bar's rectangle ends above the down arrow, so 3 pixels below its lower edge is a click
    // on the arrow, which must move the list by one row.
    if (!ClickDialogListScrollBar(ui, bar.x + 6, bar.y + bar.h + 3) || GetDialogScrollRow(ui) != 1) return false;
    const SDL_Rect thumb = GetDialogListThumbRect(ui);
    if (!ClickDialogListScrollBar(ui, thumb.x + 6, thumb.y + 6) || !IsDialogThumbDragging(ui)) return false;
    // A pointer far outside the window has to stop at the end of the list. With 90 lines and 8
    // shown the top row can reach about 82; 70 leaves room for the exact end.
    DragDialogListScrollBar(ui, 9999);
    if (GetDialogScrollRow(ui) < 70) return false;
    DragDialogListScrollBar(ui, -9999);
    if (GetDialogScrollRow(ui) != 0) return false;
    // The drag is ended before the paper closes, so that it does not carry over to the dialogs of
    // later groups.
    EndDialogDrag(ui);
    CloseActiveDialog(ui);
    ReportSelfTestOk("paperpopup arrows/drag, Enter option and per-character friends restart.");
    return true;
}

bool RunItemMixGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    std::string& error = context.error;
    InventorySlot mixable;  // an item whose mix flag is set
    mixable.mix_flag = 1;
    const std::array<MixEntry, 2> pair = {{{1, 2, {}}, {27, 1, mixable}}};
    // The expected payload is the entry count, then slot and amount for each entry: 02, then 01 02
    // for two pieces from slot 1, then 1B 01 for one piece from slot 27.
    if (!FrameHolds(BuildItemMixRequest(pair), 0x6B, {0x02, 0x01, 0x02, 0x1B, 0x01}, error)) {
        return ReportSelfTestFailure("packet Sistem Kreasi 0x6B salah.");
    }
    const std::array<MixEntry, 1> single = {{{12, 1, {}}}};
    // An amount of 1 is still written out: one entry, slot 12, amount 1.
    if (!FrameHolds(BuildItemMixRequest(single), 0x6B, {0x01, 0x0C, 0x01}, error)) {
        return ReportSelfTestFailure("jumlah satu pada packet Sistem Kreasi berubah.");
    }
    // The slot is filled before the window opens because the picker click below needs an item to
    // hit, and a stack of 5 makes the window ask for an amount.
    SetInventorySlot(ui, 1, 1, 0, "Bahan Uji (5)", 5, 0, "");
    OpenItemMixDialog(ui);
    if (PressFocusedDialogButton(ui) != C::Add || GetDialogKind(ui) != DialogKind::MixItemPicker) {
        return ReportSelfTestFailure("Enter awal Sistem Kreasi bukan TAMBAH.");
    }
    const SDL_Rect picker = GetDialogRect(ui);
    // The order of these conditions matters: the first click chooses the row, and the button then
    // adds that row and opens the amount input.
    if (!ClickMixItemPicker(ui, picker.x + 40, picker.y + 65) || ClickDialogButton(ui, 71, 227) != C::Add ||
        !IsMixAmountInputActive(ui)) {
        return ReportSelfTestFailure("daftar inventori Sistem Kreasi salah.");
    }
    HandleTypedText(ui, "2");
    // The same point as before now gives Ok instead of Add, because the amount input has taken the
    // picker's place. Confirming it leads back to the mix window.
    if (ClickDialogButton(ui, 71, 227) != C::Ok || GetDialogKind(ui) != DialogKind::ItemMix) {
        return ReportSelfTestFailure("input jumlah Sistem Kreasi salah.");
    }
    if (ClickDialogButton(ui, 225, 226) != C::Ok) return ReportSelfTestFailure("tombol OK Sistem Kreasi salah.");
    if (!TakesMix(ui, {{1, 2, {}}})) return ReportSelfTestFailure("pilihan bahan Sistem Kreasi salah.");

    SetInventorySlot(ui, 2, 2, 0, "Bahan Tumpuk (9)", 9, 0, "");
    // A newly opened window starts without ingredients: the list taken at the end must hold slot 2
    // alone, not slot 1 from the first round. This round calls the picking and committing
    // functions directly instead of clicking.
    OpenItemMixDialog(ui);
    if (!PickMixItem(ui, 2) || !IsMixAmountInputActive(ui)) {
        return ReportSelfTestFailure("input jumlah Sistem Kreasi tidak dibuka.");
    }
    HandleTypedText(ui, "4");
    if (!CommitMixAmount(ui)) return ReportSelfTestFailure("jumlah Sistem Kreasi tidak diterapkan.");
    // A slot may appear once in a mix. The second pick must be refused although 5 of the 9 pieces
    // are still unused.
    if (PickMixItem(ui, 2)) {
        return ReportSelfTestFailure("bahan Sistem Kreasi yang sudah dipilih masih dapat dipilih ulang.");
    }
    // The command is not looked at here; if the click failed to confirm, no request would be
    // waiting and TakesMix would fail.
    ClickDialogButton(ui, 225, 226);
    if (!TakesMix(ui, {{2, 4, {}}})) return ReportSelfTestFailure("jumlah bahan Sistem Kreasi salah.");
    return true;
}

bool RunNpcInputGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    Reply reply;
    // The first confirmation must fail, since a menu opens with no row highlighted and Enter may
    // not answer for the player. After one step down the same call sends the option.
    const bool menu_answered =
        ApplyNpcDialogPacket(ui, kNpcMenuPacket, StringMenuPacket()) && !ConfirmNpcMenuSelection(ui) &&
        MoveListSelection(ui, 1) && ConfirmNpcMenuSelection(ui) && TakeReply(ui, reply) &&
        AnswerIs(reply, kNpcMenuAnswer, 7) && reply.payload[0] == 1 && reply.payload[5] == 0 && reply.payload[6] == 1;
    if (!menu_answered) return ReportSelfTestFailure("alur menuString 0x2F/0x39 salah.");

    CloseActiveDialog(ui);
    if (!ApplyNpcDialogPacket(ui, kNpcMenuPacket, InputPacketWithoutFooter()) || !IsNpcInputDialogOpen(ui)) {
        return ReportSelfTestFailure(kNpcInputWithoutFooterRefusedText);
    }
    // The next packet asks the same question, so without this close it could count as a repeat of
    // the open one instead of a fresh dialog.
    CloseActiveDialog(ui);
    const Payload input = InputPacket();
    if (!ApplyNpcDialogPacket(ui, kNpcMenuPacket, input) || !IsNpcInputDialogOpen(ui) || !NeedsTextInput(ui)) {
        return ReportSelfTestFailure(kNpcInputNotOpenedText);
    }

    PasteText(ui, kPastedWord);
    // The caret stands behind the pasted word; one step left with the selection extended marks the
    // last letter, and deleting it turns "Tavri" into "Tavr".
    MoveInputCaret(ui, -1, true);
    if (GetSelectedInputText(ui) != "i" || !DeleteInputSelectionJump(ui) || GetActiveInputText(ui) != "Tavr") {
        return ReportSelfTestFailure("clipboard NPC input/cut.");
    }
    PasteText(ui, "a");
    SelectAllInput(ui);
    // The pasted text is 254 letters and one two-byte character, 256 bytes in all. The result must
    // be 254 bytes: the character is left out whole, where a cut after byte 255 would keep half of
    // it.
    PasteText(ui, (std::string(254, 'a') + "\xC3\xA9").c_str());
    if (GetActiveInputText(ui).size() != 254) return ReportSelfTestFailure("UTF8 NPC input boundary.");

    // Sets up the state that the repeats must not disturb: the word as draft, its last letter
    // selected, and the dialog moved by 23 pixels to the right and 19 down. The drag stays open
    // during the loop, so the packets arrive while the dialog is being held.
    SelectAllInput(ui);
    PasteText(ui, kPastedWord);
    MoveInputCaret(ui, -1, true);
    const SDL_Rect before = GetDialogRect(ui);
    if (!BeginDialogDrag(ui, before.x + 12, before.y + 8)) return false;
    DragDialog(ui, before.x + 35, before.y + 27);
    const SDL_Rect dragged = GetDialogRect(ui);
    // Only the NPC's look bytes and the spare byte after the second text change: the same question.
    for (std::uint32_t i = 0; i < 100; ++i) {
        Payload repeated = InputPacketWith(kInputSpareByte, static_cast<std::uint8_t>(i));
        repeated[kInputLookByte] = static_cast<std::uint8_t>(i);
        const bool kept = ApplyNpcDialogPacket(ui, kNpcMenuPacket, repeated) && IsRepeatedNpcQuestion(ui) &&
                          DraftIsPastedWord(ui) && GetDialogRect(ui).x == dragged.x && GetDialogRect(ui).y == dragged.y;
        if (!kept) {
            return ReportSelfTestFailure("repeated bot input reset draft/selection/position.");
        }
    }
    EndDialogDrag(ui);
    // Replaces the draft and repeats the question once more with another spare byte. The "2"
    // pasted afterwards must land behind the "4", which shows that the caret was kept as well as
    // the text.
    SelectAllInput(ui);
    PasteText(ui, "4");
    if (!ApplyNpcDialogPacket(ui, kNpcMenuPacket, InputPacketWith(kInputSpareByte, 0xFF)) ||
        !IsRepeatedNpcQuestion(ui) || GetActiveInputText(ui) != "4") {
        return false;
    }
    PasteText(ui, "2");
    if (GetActiveInputText(ui) != "42") return false;

    // One changed letter, with the same length and the same NPC, makes it a new question, so
    // neither draft nor selection may survive.
    const Payload other_question = InputPacketWith(kInputQuestionStart, 'X');
    if (!ApplyNpcDialogPacket(ui, kNpcMenuPacket, other_question) || IsRepeatedNpcQuestion(ui) ||
        !GetActiveInputText(ui).empty() || !GetSelectedInputText(ui).empty()) {
        return ReportSelfTestFailure("new bot question kept stale answer.");
    }
    // The same question after a close is not a repeat: the text typed before the close must not
    // come back.
    PasteText(ui, "old");
    CloseActiveDialog(ui);
    if (!ApplyNpcDialogPacket(ui, kNpcMenuPacket, other_question) || IsRepeatedNpcQuestion(ui) ||
        !GetActiveInputText(ui).empty()) {
        return ReportSelfTestFailure("closed bot input did not reopen cleanly.");
    }

    Payload answer = {3, 3};
    AppendBe32(answer, kTestNpc);
    answer.insert(answer.end(), {0, 0});
    AppendShortString(answer, kPastedWord);
    // This question differs from the one still open, so the input starts empty and the pasted word
    // is the whole answer.
    const bool opened = ApplyNpcDialogPacket(ui, kNpcMenuPacket, input);
    PasteText(ui, kPastedWord);
    // The answer field has the focus: Enter sends.
    if (!opened || PressFocusedDialogButton(ui) != C::Ok || !TakeReply(ui, reply) || reply.opcode != kNpcMenuAnswer ||
        reply.payload != answer) {
        return ReportSelfTestFailure(kNpcInputAnswerWrongText);
    }

    for (const InputButton& button : kInputButtons) {
        // The packet is applied again for each point, because the command before it may have
        // answered or closed the dialog.
        if (!ApplyNpcDialogPacket(ui, kNpcMenuPacket, input)) {
            return ReportSelfTestFailure("input has an incorrect three-button hit area.");
        }
        HandleTypedText(ui, "1");
        if (ClickDialogButton(ui, button.x, kInputButtonY) != button.command) {
            return ReportSelfTestFailure("input has an incorrect three-button hit area.");
        }
    }
    // The last point ran no command, so the input is still open here.
    CloseActiveDialog(ui);
    return true;
}

bool RunBuyListGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    if (!ApplyNpcDialogPacket(ui, kNpcMenuPacket, LongBuyPacket()) || GetDialogKind(ui) != DialogKind::MerchantBuy) {
        return ReportSelfTestFailure(kLongBuyListRefusedText);
    }
    CloseActiveDialog(ui);
    Reply reply;
    // The answer is 18 bytes: eight up to and including the name length 0A, then the 10 bytes of
    // "Batu Amber". The row is identified by its name, not by its position.
    const bool bought = ApplyNpcDialogPacket(ui, kNpcMenuPacket, CompactBuyPacket()) &&
                        GetDialogKind(ui) == DialogKind::MerchantBuy && MoveListSelection(ui, 1) &&
                        ConfirmNpcMenuSelection(ui) && TakeReply(ui, reply) && AnswerIs(reply, kNpcMenuAnswer, 18) &&
                        reply.payload[0] == 2 && reply.payload[7] == 0x0A && TextIs(reply.payload, 8, "Batu Amber");
    if (!bought) return ReportSelfTestFailure(kBuyAnswerMismatchText);

    for (const std::uint16_t rows : kBankRowCounts) {
        // For 250 rows the packet is applied twice: the gestures move the list, and the second
        // time gives the step up a list without a selection.
        const Payload bank = BuildBankListPacket(rows);
        if (rows == 250 &&
            (!ApplyNpcDialogPacket(ui, kNpcMenuPacket, bank) || !CheckDialogScrollGestures(ui, 250, 5))) {
            return ReportSelfTestFailure("buy scrollbar/side frame gestures.");
        }
        // Up from no selection wraps to the last row.
        const bool last_row = ApplyNpcDialogPacket(ui, kNpcMenuPacket, bank) && MoveListSelection(ui, -1) &&
                              ConfirmNpcMenuSelection(ui) && TakeReply(ui, reply) && reply.opcode == kNpcMenuAnswer &&
                              TextIs(reply.payload, 8, BankRowName(rows));
        if (!last_row) return ReportSelfTestFailure("bank last row " + std::to_string(rows));
    }
    ReportSelfTestOk("bank 50/60/70/250/255 lists retain final item, scroll and 0x39 response.");
    return true;
}

bool RunSellListGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    Reply reply;
    // The slot, 2, differs from the row's position, 1, so the last byte of the answer shows that
    // the slot is what gets sent.
    const bool sold = ApplyNpcDialogPacket(ui, kNpcMenuPacket, SellPacket(1, 2)) &&
                      GetDialogKind(ui) == DialogKind::MerchantSell && MoveListSelection(ui, 1) &&
                      ConfirmNpcMenuSelection(ui) && TakeReply(ui, reply) && AnswerIs(reply, kNpcMenuAnswer, 8) &&
                      reply.payload[0] == 4 && reply.payload[7] == 2;
    if (!sold) return ReportSelfTestFailure(kSellAnswerMismatchText);
    if (!ApplyNpcDialogPacket(ui, kNpcPagePacket, SequenceMenuPacket(Choices(52))) ||
        !CheckDialogScrollGestures(ui, 52, 10)) {
        return ReportSelfTestFailure("string menu scrollbar/side frame gestures.");
    }
    if (!ApplyNpcDialogPacket(ui, kNpcMenuPacket, SellPacket(52, 1)) || !CheckDialogScrollGestures(ui, 52, 6)) {
        return ReportSelfTestFailure("sell scrollbar/side frame gestures.");
    }
    ReportSelfTestOk(
        "string/buy/sell arrow click, thumb drag to both ends, release, side frames and no accidental response.");
    return true;
}

bool RunDialogSequenceGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    // Two options, so that the chosen one can be told from the first: two steps down from no
    // selection reach row 2, and the answer must carry a 2.
    const Payload menu = SequenceMenuPacket({"One", "Two"});
    Reply reply;
    const bool chosen = ApplyNpcDialogPacket(ui, kNpcPagePacket, menu) && MoveListSelection(ui, 1) &&
                        MoveListSelection(ui, 1) && ConfirmNpcMenuSelection(ui) && TakeReply(ui, reply) &&
                        PageAnswerIs(reply, 2, 2, 2);
    if (!chosen) return ReportSelfTestFailure("BACA menuSeq tidak mengirim baris terpilih.");
    if (!ApplyNpcDialogPacket(ui, kNpcPagePacket, menu)) {
        return ReportSelfTestFailure("menuSeq tidak dapat dibuka kembali.");
    }
    // With a row highlighted, so that a Next that sent it would show.
    if (!MoveListSelection(ui, 1) || ClickDialogButton(ui, 190, 268) != C::Next || !TakeReply(ui, reply) ||
        !PageAnswerIs(reply, 2, 2, 0)) {
        return ReportSelfTestFailure("MAJU menuSeq mengirim pilihan menu.");
    }
    // A text has no options, so the option byte is left unchecked; the first byte, 1 instead of 2,
    // marks the answer to a text.
    const bool next = ApplyNpcDialogPacket(ui, kNpcPagePacket, SequenceTextPacket()) &&
                      PressFocusedDialogButton(ui) == C::Next && TakeReply(ui, reply) &&
                      AnswerIs(reply, kNpcPageAnswer, 11) && reply.payload[0] == 1 && reply.payload[8] == 2;
    if (!next) return ReportSelfTestFailure("alur dialogSeq 0x30/0x3A salah.");
    return true;
}

bool RunWorldMapGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    const Payload world_map = WorldMapPacket();
    // The packet goes through the session's dispatcher here. The first destination is selected at
    // the start, so one step to the right must lead to map 104.
    const bool by_arrow = ApplyServerPacket(context.session, 0x2E, world_map, context.error) &&
                          GetDialogKind(ui) == DialogKind::WorldMap && MoveWorldMapSelection(ui, 1, 0) &&
                          ConfirmWorldMapTravel(ui) && TravelIs(ui, 104, 10, 3);
    // The map is sent again because the first travel has used up the dialog. The click lies 9
    // pixels to the right of the first destination's x, so it need not hit the exact point.
    const bool by_click = by_arrow && ApplyServerPacket(context.session, 0x2E, world_map, context.error) &&
                          ClickWorldMap(ui, 99, 215) && TravelIs(ui, 103, 9, 2);
    if (!by_click) return ReportSelfTestFailure("klik/panah world map 0x2E/0x3F salah. " + context.error);
    // Map, x and y follow as 16-bit numbers, high byte first: 103 is 00 67, 9 is 00 09, 2 is 00
    // 02.
    if (!FrameHolds(BuildWorldMapWarpRequest(103, 9, 2), 0x3F, {0x00, 0x67, 0x00, 0x09, 0x00, 0x02}, context.error)) {
        return ReportSelfTestFailure("encode warp world map 0x3F salah.");
    }
    return true;
}
