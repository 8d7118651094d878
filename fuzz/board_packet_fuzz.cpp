// Sequences of board packets (0x31) against one interface state. The input is cut into payloads at each 0xFE
// byte; the first byte of each piece chooses the state it meets (a list kind open, a next page pending or not, a
// notice up), the rest is the payload. Between packets the list is moved and scrolled and the view wrapped, as a
// player would. The state must stay consistent: the page index within the history, the rows no more than the
// pages received could hold.
#include <cstddef>
#include <cstdint>
#include <span>

#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_view.h"
#include "client/ui/state/ui_state.h"
#include "fuzz/lent_font.h"

namespace {

constexpr std::uint8_t kSeparator = 0xFE;
constexpr std::size_t kMostRowsAPage = 255;

void Check(bool holds) {
    if (!holds) __builtin_trap();
}

void Meet(UiState& ui, std::uint8_t choice) {
    static constexpr DialogKind kKinds[] = {DialogKind::BoardList, DialogKind::PostList, DialogKind::PostView,
                                            DialogKind::MailList,  DialogKind::MailView, DialogKind::None};
    if (choice & 1) ui.dialog_kind = kKinds[(choice >> 1) % 6];
    if (choice & 0x10) RequestNextBoardPage(ui);
    if (choice & 0x20) ui.board_page_requested = true;
    if (choice & 0x40) ui.board_notice_text = "x";
    if (choice & 0x80) ui.board_request_type = 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    UiState ui;
    const LentFont font(ui, 7);
    const std::span<const std::uint8_t> input(data, size);
    std::size_t pages = 0;
    std::size_t start = 0;
    while (start < input.size()) {
        std::size_t end = start;
        while (end < input.size() && input[end] != kSeparator) ++end;
        const std::span<const std::uint8_t> piece = input.subspan(start, end - start);
        start = end + 1;
        if (piece.empty()) continue;
        Meet(ui, piece[0]);
        ApplyBoardPacket(ui, piece.subspan(1));
        ++pages;
        Check(ui.board_page_history.empty() || ui.board_page_index < ui.board_page_history.size());
        Check(ui.board_rows.size() <= pages * kMostRowsAPage);
        MoveBoardListSelection(ui, piece[0] & 2 ? 1 : -1);
        ScrollBoardDialog(ui, 200, 200, piece[0] & 4 ? -3 : 3);
        RunDialogCommand(ui, static_cast<DialogCommand>(piece[0] % 13));
        Check(WrapPostViewText(ui).size() <= ui.post_text.size() + 1);
        std::uint8_t kind = 0;
        std::uint16_t board = 0;
        std::uint16_t post = 0;
        std::uint8_t first = 0;
        if (TakeBoardRequest(ui, kind, board, post, first)) Check(kind >= 1 && kind <= 9 && first <= 1);
    }
    return 0;
}
