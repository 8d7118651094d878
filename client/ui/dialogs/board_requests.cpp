/*
 * Holds at most one board request in the interface state, where type 0 means the slot is free.
 */
#include "client/ui/dialogs/board_requests.h"

#include "client/ui/state/board_records.h"
#include "client/ui/state/ui_state.h"

bool RequestNextBoardPage(UiState& ui) {
    const bool posts = ui.dialog_kind == DialogKind::PostList;
    if ((!posts && ui.dialog_kind != DialogKind::MailList) || !ui.board_more_pages || ui.board_page_requested ||
        ui.board_request_type != 0) {
        return false;
    }
    ui.board_request_type = kBoardRequestPosts;
    ui.board_request_board = posts ? ui.board_id : 0;
    ui.board_request_flag = 0;
    // Stays set after the frame loop takes the request, until the reply is applied, so scrolling
    // on at the bottom does not queue the same page twice.
    ui.board_page_requested = true;
    return true;
}

bool TakeBoardRequest(UiState& ui, std::uint8_t& kind, std::uint16_t& board, std::uint16_t& post,
                      std::uint8_t& first_page) {
    if (ui.board_request_type == 0) return false;
    kind = ui.board_request_type;
    board = ui.board_request_board;
    post = ui.board_request_post;
    first_page = ui.board_request_flag;
    ui.board_request_type = 0;
    ui.board_request_flag = 1;
    return true;
}
