// Sequences of NPC dialog packets (0x2F and 0x30) against one interface state. The input is cut into pieces at
// each 0xFE byte; the first byte of each piece picks the opcode (bit 0) and what the player does after it (arrow
// keys, a command, typing), the rest is the payload. The state must stay consistent: a dialog only of the NPC kinds,
// the row names matching the merchant rows, at most 255 of them, answers of the sizes the forms allow.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/state/ui_state.h"
#include "fuzz/lent_font.h"

namespace {

constexpr std::uint8_t kSeparator = 0xFE;

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

bool IsAnswerSize(std::uint8_t opcode, std::size_t size) {
    if (opcode == kNpcPageAnswer) return size == 11;
    return size >= 7 && size <= 9 + 255;  // menu and cancel 7, sell 8, buy 8 + name, question 9 + answer
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UiState ui;
    const LentFont font(ui, 7);
    ui.inventory[0] = {true, 3, 1, "Pedang", "Pedang", 1, 0};
    const std::span<const std::uint8_t> input(data, size);
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = start;
        while (end < input.size() && input[end] != kSeparator) ++end;
        const std::span<const std::uint8_t> piece = input.subspan(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        const std::uint8_t choice = piece[0];
        const bool applied = ApplyNpcDialogPacket(ui, (choice & 1) ? kNpcPagePacket : kNpcMenuPacket, piece.subspan(1));
        if (applied) Check(IsDialogKindIn(ui.dialog_kind, DialogKind::NpcMenu, DialogKind::MerchantSell));
        Check(ui.merchant_rows.size() <= kMostMerchantRows);
        if (ui.dialog_kind == DialogKind::MerchantBuy || ui.dialog_kind == DialogKind::MerchantSell) {
            Check(ui.npc_menu_rows.size() == ui.merchant_rows.size());
        }
        Check(WrapNpcDialogText(ui, 8).size() <= 8);
        Check(BreakMerchantText(ui, ui.npc_dialog_text, 166).size() <= 4);
        GetSelectedMerchantItemDetail(ui);
        GetPortraitWindowRects(ui);
        if (choice & 2) MoveListSelection(ui, (choice & 4) ? 1 : -1);
        if (choice & 8) ui.npc_input.assign(choice % 40, 'a');
        if (choice & 0x10) RunDialogCommand(ui, static_cast<DialogCommand>((choice >> 5) + 1));
        if (choice & 0x80) ConfirmNpcMenuSelection(ui);
        std::uint8_t opcode = 0;
        std::vector<std::uint8_t> answer;
        if (TakeNpcDialogReply(ui, opcode, answer)) {
            Check(opcode == kNpcMenuAnswer || opcode == kNpcPageAnswer);
            Check(IsAnswerSize(opcode, answer.size()));
        }
    }
    return 0;
}
