/*
 * Works out the scroll bar, its thumb and the first visible row for the open dialog's list, and
 * moves the selection by key. What is open is read from `dialog_kind` on each call: the paper
 * measures itself from its dialog's rectangle, the other lists from the table `kLists`. Scrolling
 * sets the first row and pulls the selection after it, while the arrow keys move the selection and
 * pull the first row after it.
 */
#include "client/ui/dialogs/dialog_list.h"

#include <algorithm>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

constexpr std::int32_t kPaperTextMargin = 58;
constexpr std::int32_t kPaperBarRight = 27;
constexpr std::int32_t kPaperBarTop = 29;
// Twice the top offset, so the bar also ends 29 pixels above the dialog's bottom edge.
constexpr std::int32_t kPaperBarMargin = 58;
constexpr std::int32_t kPaperLineHeight = 14;
constexpr std::int32_t kPaperFrameHeight = 40;

// Each row area holds its visible rows whole: 10 * 14 = 140 of 145 pixels, 5 * 24 = 120 of 121, 6
// * 24 = 144 of 145.
constexpr DialogListGeometry kLists[] = {
    {DialogKind::NpcMenu, 10, {326, 115, kListThumbSide, 116}, {34, 100, 290, 145}, 14},
    {DialogKind::MerchantBuy, 5, {384, 153, kListThumbSide, 94}, {35, 139, 348, 121}, 24},
    {DialogKind::MerchantSell, 6, {265, 155, kListThumbSide, 118}, {35, 141, 229, 145}, 24},
};

bool IsPaper(const UiState& ui) {
    return ui.dialog_kind == DialogKind::PaperText;
}

std::uint64_t& FirstRow(UiState& ui) {
    return IsPaper(ui) ? ui.popup_top_line : ui.npc_list_top;
}

}  // namespace

const DialogListGeometry* GetDialogListGeometry(DialogKind kind) {
    for (const DialogListGeometry& row : kLists) {
        if (row.kind == kind) return &row;
    }
    return nullptr;
}

std::uint64_t GetDialogListRowCount(const UiState& ui) {
    if (IsPaper(ui)) return WrapPopupText(ui, GetDialogRect(ui).w - kPaperTextMargin).size();
    if (ui.dialog_kind == DialogKind::NpcMenu) return ui.npc_menu_rows.size();
    return ui.merchant_rows.size();
}

std::uint64_t GetDialogListVisibleRows(const UiState& ui) {
    if (IsPaper(ui)) {
        // A dialog 180 high fits (180 - 40) / 14 = 10 lines; one 50 high would give 0 and is
        // raised to 1.
        return static_cast<std::uint64_t>(std::max((GetDialogRect(ui).h - kPaperFrameHeight) / kPaperLineHeight, 1));
    }
    const DialogListGeometry* list = GetDialogListGeometry(ui.dialog_kind);
    return list != nullptr ? list->visible : 0;
}

SDL_Rect GetDialogListScrollBarRect(const UiState& ui) {
    if (IsPaper(ui)) {
        const SDL_Rect dialog = GetDialogRect(ui);
        return {dialog.x + dialog.w - kPaperBarRight, dialog.y + kPaperBarTop, kListThumbSide,
                dialog.h - kPaperBarMargin};
    }
    const DialogListGeometry* list = GetDialogListGeometry(ui.dialog_kind);
    // The null test must come first: it guards `list->visible`, and the row count would fall back
    // to `merchant_rows` for a kind without a list.
    if (list == nullptr || GetDialogListRowCount(ui) <= list->visible) return {0, 0, 0, 0};
    const SDL_Rect dialog = GetDialogRect(ui);
    return {dialog.x + list->bar.x, dialog.y + list->bar.y, list->bar.w, list->bar.h};
}

SDL_Rect GetDialogListThumbRect(const UiState& ui) {
    const SDL_Rect bar = GetDialogListScrollBarRect(ui);
    if (bar.h <= 0) return {0, 0, 0, 0};
    const std::int64_t track = bar.h - kListThumbSide;
    const std::uint64_t rows = GetDialogListRowCount(ui);
    const std::uint64_t visible = GetDialogListVisibleRows(ui);
    std::int64_t y = bar.y + track / 2;
    if (rows > visible) {
        const std::uint64_t max = rows - visible;
        // The scroll row is bounded first so that the thumb cannot leave the track. With 30 rows,
        // 10 visible and a track of 103, top 5 gives 5 * 103 / 20 = 25 pixels and top 20 the full
        // 103.
        const std::uint64_t top = std::min(GetDialogScrollRow(ui), max);
        y = bar.y + static_cast<std::int64_t>(top * static_cast<std::uint64_t>(std::max<std::int64_t>(track, 0)) / max);
    }
    return {bar.x, static_cast<std::int32_t>(y), kListThumbSide, kListThumbSide};
}

void ScrollDialogList(UiState& ui, std::uint64_t top) {
    FirstRow(ui) = top;
    KeepListSelectionInView(ui);
}

void KeepListSelectionInView(UiState& ui) {
    const DialogListGeometry* list = GetDialogListGeometry(ui.dialog_kind);
    if (list == nullptr) return;
    const std::uint64_t top = ui.npc_list_top;
    const std::uint64_t last = top + list->visible - 1;
    // With top 4 and 10 visible rows the view is 4 to 13: selection 2 becomes 4, and 20 or -1
    // becomes 13.
    const auto selected = static_cast<std::uint64_t>(ui.npc_selected_row);
    if (selected > last) {
        ui.npc_selected_row = static_cast<std::int64_t>(last);
    } else if (selected < top) {
        ui.npc_selected_row = static_cast<std::int64_t>(top);
    }
}

bool MoveListSelection(UiState& ui, std::int32_t direction) {
    if (direction == 0) return false;
    if (IsPaper(ui)) {
        if (direction < 0) {
            if (ui.popup_top_line > 0) --ui.popup_top_line;
        } else if (ui.popup_top_line < UINT64_MAX) {
            ++ui.popup_top_line;
        }
        return true;
    }
    const DialogListGeometry* list = GetDialogListGeometry(ui.dialog_kind);
    const auto n = static_cast<std::int64_t>(ui.npc_menu_rows.size());
    if (list == nullptr || n == 0) return false;
    std::int64_t row = ui.npc_selected_row;
    if (row >= 0 && row < n) {
        row += direction < 0 ? -1 : 1;
    } else {
        row = direction < 0 ? n - 1 : 0;
    }
    // `%` keeps the sign of its left side, hence the added n: with 12 rows, Up from row 0 gives -1
    // and then 11, Down from 11 gives 0.
    row = ((row % n) + n) % n;
    ui.npc_selected_row = row;
    const auto selected = static_cast<std::uint64_t>(row);
    // The view moves no further than needed: with 10 visible rows from row 0, selecting row 10
    // makes row 1 the first.
    if (selected > ui.npc_list_top + list->visible - 1) {
        ui.npc_list_top = selected - list->visible + 1;
    } else if (selected < ui.npc_list_top) {
        ui.npc_list_top = selected;
    }
    ui.editor_button_focus = FindDialogButton(ui.dialog_kind, DialogCommand::Open);
    return true;
}
