// The scrolled lists of the dialogs: the NPC menu (kind 10), the merchant buy and sell lists (13, 14) and the
// paper text (16), whose "rows" are its wrapped lines. They share one scroll bar with arrows, track and a 13x13
// thumb, the arrow keys and the rule that keeps a list's selection in view. The first visible row is
// `npc_list_top`, or `popup_top_line` for the paper. The pointer handlers of the bar live in
// client/screens/dialogs/dialog_list_pointer.h.
#pragma once

#include <SDL_rect.h>

#include <cstdint>

#include "client/ui/state/dialog_kind.h"

struct UiState;

inline constexpr std::int32_t kListThumbSide = 13;
inline constexpr std::int32_t kListArrowZone = 14;  // the arrows: this many pixels above and below the bar

// The fixed geometry of a list of rows (NPC menu, buy and sell lists), relative to the dialog.
struct DialogListGeometry {
    DialogKind kind = DialogKind::None;
    std::uint64_t visible = 0;  // rows that fit
    SDL_Rect bar{0, 0, 0, 0};   // the scroll bar, while the rows do not all fit
    SDL_Rect rows{0, 0, 0, 0};  // the row area
    std::int32_t row_height = 0;
};
// Null for kinds without such a list (the paper's lines are laid out by its text).
const DialogListGeometry* GetDialogListGeometry(DialogKind kind);

// Entries of the active list: wrapped paper lines (at the dialog's width less 58), `npc_menu_rows` in kind 10,
// `merchant_rows` otherwise.
std::uint64_t GetDialogListRowCount(const UiState& ui);
// Rows that fit: 10, 5 and 6 in kinds 10, 13 and 14, max((dialog height - 40) / 14, 1) for the paper, 0 elsewhere.
std::uint64_t GetDialogListVisibleRows(const UiState& ui);
// The bar in the 704x480 frame: the paper always has one, the lists only while their rows do not all fit; all
// zero otherwise.
SDL_Rect GetDialogListScrollBarRect(const UiState& ui);
// The thumb on the bar, at the first visible row's share of the track (centred while everything fits); all zero
// without a bar.
SDL_Rect GetDialogListThumbRect(const UiState& ui);

// Sets the first visible row of the active list, then keeps the selection in view.
void ScrollDialogList(UiState& ui, std::uint64_t top);
// Kinds 10, 13, 14: a selection below the view moves up to its last row, one above it (or none, which counts as
// the largest row) down to its first; so a scrolled list always has a selection.
void KeepListSelectionInView(UiState& ui);

// Up (negative) and Down (positive), repeated by the frame loop while held: the paper scrolls one line (drawing
// bounds it below); a list moves its selection by one, wrapping, from the last row (Up) or the first (Down) when
// none is selected, scrolls it into view and gives the Open button the focus. False for 0 and other kinds.
bool MoveListSelection(UiState& ui, std::int32_t direction);
