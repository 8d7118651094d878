// The bulletin boards and T-Mail on the state side: the rows of the board list, a board's post list and the T-Mail
// list; server packet 0x31 that fills them and the post and mail views; the one board request the interface queues
// for the frame loop (client packet 0x3B); selection, scrolling and page continuation of the lists; and what the
// dialog buttons do in the board kinds 1..8. The hit tests and the drawing live in client/screens
// (board_dialogs.h, board_drawing.h); the view's lines and the scroll bars in post_view.h and
// board_scroll_bars.h.
//
// A post or mail list comes in pages of at most 20 rows, newest first. Scrolling or moving the selection past the
// end of the received rows queues one next-page request; while it is pending no second one is queued and the
// list's commands other than Close and List are disabled; its reply is merged without duplicate ids. A page with
// fewer than 20 rows, or one that adds no new id, ends the continuation.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/ui/dialogs/board_requests.h"
#include "client/ui/state/board_records.h"
#include "client/ui/state/dialog_kind.h"

struct UiState;

// Server packet 0x31. Never refused as a whole: every field is read only as far as the payload holds it, a cut
// row ends its list, and the dialog kind changes only when the layout was read to its rows (lists) or its whole
// body (post and mail). A notice form (3, 6|7, 0|1, n, n bytes, 7 of exactly n + 5 bytes) shows the notice with
// its OK focused and changes nothing else.
void ApplyBoardPacket(UiState& ui, std::span<const std::uint8_t> payload);

// Kind 1 / kind 5, at the default position, with no overlay, no page history and no continuation; the rows stay
// until the server's reply replaces them. The frame loop then sends request 1 (board list) or 9 (mailbox).
void OpenBoardList(UiState& ui);
void OpenMailList(UiState& ui);

// Up (-1) and Down (+1) in the lists (kinds 1, 2, 5): the selection moves, clamped to the rows, and the list top
// follows it; Down on the last row first asks for the next page. False while an overlay is up, for an empty list
// and for 0.
bool MoveBoardListSelection(UiState& ui, std::int32_t delta);

// The mouse wheel and the arrow strips at a screen point (positive steps scroll up): a list (kinds 1, 2, 5) within
// dialog x 22..413, y 66..299 moves its top within its rows, asking for the next page when scrolling down ends at
// the bottom; a view (kinds 3, 6) within x 23..413, y 114..299 moves its first line; an open editor's body (x
// 23..413, from the body's top to y 299) moves its first line as its scroll bar does, leaving the caret where it
// is. False outside, in other kinds and while an overlay is up; true for 0 steps in the area.
bool ScrollBoardDialog(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t steps);

// A double click on a list row: runs Open on the selected row of kinds 1, 2, 5; false without one.
bool OpenSelectedBoardEntry(UiState& ui);

// The command arm of kinds 1..8 for RunDialogCommand (which has already checked enabling and cleared the focus).
// Send (command 11) in the editors is the frame loop's: it hands the post over with SubmitPostEditor.
void RunBoardDialogCommand(UiState& ui, DialogCommand command);
// Command 6 of the delete confirmation: queues the deletion the confirmation names (board 0 for a mail).
void QueueConfirmedDeletion(UiState& ui);

// No view selection and no drag.
void ResetPostViewSelection(UiState& ui);
