/*
 * Turns presses, drags and wheel steps on a dialog list into a new first row, and presses on rows
 * into a selection. ClickDialogListRow offers a press to the scroll bar before it looks for a row.
 * A press on the thumb stores the grab offset and sets the drag flag, without which
 * DragDialogListScrollBar does nothing. Lists scroll through ScrollDialogList, while the wheel
 * writes the paper's top line directly.
 */
#include "client/screens/dialogs/dialog_list_pointer.h"

#include <algorithm>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

bool IsListKind(DialogKind kind) {
    return kind == DialogKind::NpcMenu || kind == DialogKind::MerchantBuy || kind == DialogKind::MerchantSell ||
           kind == DialogKind::PaperText;
}

// How far the first row may go: rows less the view, 0 when everything fits.
std::uint64_t MaxTop(const UiState& ui) {
    const std::uint64_t rows = GetDialogListRowCount(ui);
    const std::uint64_t visible = GetDialogListVisibleRows(ui);
    return rows > visible ? rows - visible : 0;
}

// Compares before adding, so the sum sticks at UINT64_MAX instead of wrapping to a small row that
// would pass a later bounds check.
std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > UINT64_MAX - b ? UINT64_MAX : a + b;
}

}  // namespace

bool ClickDialogListScrollBar(UiState& ui, std::int32_t x, std::int32_t y) {
    const SDL_Rect bar = GetDialogListScrollBarRect(ui);
    if (bar.w <= 0 || bar.h <= 0 || x < bar.x || x >= bar.x + bar.w || y < bar.y - kListArrowZone ||
        y >= bar.y + bar.h + kListArrowZone) {
        return false;
    }
    // A press anywhere in the zone ends an earlier drag; only the thumb branch below starts one
    // again.
    ui.npc_thumb_drag = false;
    const std::uint64_t rows = GetDialogListRowCount(ui);
    const std::uint64_t visible = GetDialogListVisibleRows(ui);
    if (rows <= visible) return true;
    const std::uint64_t max = rows - visible;
    // One row of the old view stays visible after a page step. With 30 rows, 10 visible and the
    // top at 15, a press below the thumb gives min(15 + 9, 20) = 20.
    const std::uint64_t page = visible - 1;
    const std::uint64_t top = GetDialogScrollRow(ui);
    const SDL_Rect thumb = GetDialogListThumbRect(ui);
    std::uint64_t moved = top;
    if (y < bar.y) {
        if (top > 0) moved = top - 1;
    } else if (y >= thumb.y && y < thumb.y + thumb.h) {
        // Remembers where the thumb was grabbed; the drag subtracts this, so the thumb does not
        // jump to the pointer.
        ui.npc_thumb_drag_offset = y - thumb.y;
        ui.npc_thumb_drag = true;
    } else if (y < thumb.y) {
        moved = top > page ? top - page : 0;
    } else if (y < bar.y + bar.h) {
        moved = std::min(SaturatingAdd(top, page), max);
    } else {
        moved = std::min(SaturatingAdd(top, 1), max);
    }
    ScrollDialogList(ui, moved);
    return true;
}

std::optional<std::uint64_t> DialogListRowAt(const UiState& ui, std::int32_t x, std::int32_t y) {
    const DialogKind kind = ui.dialog_kind;
    if (kind == DialogKind::PaperText || ui.npc_menu_rows.empty()) return std::nullopt;
    const DialogListGeometry* list = GetDialogListGeometry(kind);
    if (list == nullptr) return std::nullopt;
    const SDL_Rect dialog = GetDialogRect(ui);
    const SDL_Rect area{dialog.x + list->rows.x, dialog.y + list->rows.y, list->rows.w, list->rows.h};
    if (x < area.x || x >= area.x + area.w || y < area.y || y >= area.y + area.h) return std::nullopt;
    const auto m = static_cast<std::uint64_t>((y - area.y) / list->row_height);
    // The merchant lists refuse a strip left below their last visible row; the NPC menu accepts it
    // when a row exists there.
    if (kind != DialogKind::NpcMenu && m >= list->visible) return std::nullopt;
    const std::uint64_t row = SaturatingAdd(ui.npc_list_top, m);
    if (row >= GetDialogListRowCount(ui)) return std::nullopt;
    return row;
}

bool ClickDialogListRow(UiState& ui, std::int32_t x, std::int32_t y) {
    const DialogKind kind = ui.dialog_kind;
    if (kind == DialogKind::PaperText || ui.npc_menu_rows.empty() || GetDialogListGeometry(kind) == nullptr) {
        return false;
    }
    // Goes first so that a press on the bar scrolls and leaves the selection and the focus alone.
    if (ClickDialogListScrollBar(ui, x, y)) return true;
    const std::optional<std::uint64_t> row = DialogListRowAt(ui, x, y);
    if (!row) return false;
    ui.npc_selected_row = static_cast<std::int64_t>(*row);
    ui.editor_button_focus = FindDialogButton(kind, DialogCommand::Open);
    return true;
}

void DragDialogListScrollBar(UiState& ui, std::int32_t y) {
    if (!ui.npc_thumb_drag) return;
    const SDL_Rect bar = GetDialogListScrollBarRect(ui);
    // Past this test the track is at least 1, so the division below has no zero divisor.
    if (bar.h <= kListThumbSide) {
        ui.npc_thumb_drag = false;
        return;
    }
    const std::int64_t track = bar.h - kListThumbSide;
    const std::int64_t position =
        std::clamp<std::int64_t>(std::int64_t{y} - ui.npc_thumb_drag_offset - bar.y, 0, track);
    const std::uint64_t max = MaxTop(ui);
    // Half the track is added before dividing, to round to the nearest row. With a track of 100
    // and a maximum of 7, position 50 gives (350 + 50) / 100 = 4, and position 100 gives 7.
    ScrollDialogList(ui, (static_cast<std::uint64_t>(position) * max + static_cast<std::uint64_t>(track) / 2) /
                             static_cast<std::uint64_t>(track));
}

bool WheelDialogList(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t steps) {
    if (steps == 0) return false;
    const SDL_Rect dialog = GetDialogRect(ui);
    if (x < dialog.x || x >= dialog.x + dialog.w || y < dialog.y || y >= dialog.y + dialog.h) return false;
    if (!IsListKind(ui.dialog_kind)) return false;
    const std::uint64_t top = GetDialogScrollRow(ui);
    // Widened before the sign change, because the lowest 32-bit value has no positive counterpart
    // in 32 bits.
    const std::uint64_t amount =
        steps > 0 ? static_cast<std::uint64_t>(steps) : static_cast<std::uint64_t>(-static_cast<std::int64_t>(steps));
    if (ui.dialog_kind == DialogKind::PaperText) {
        ui.popup_top_line = steps > 0 ? (top > amount ? top - amount : 0) : SaturatingAdd(top, amount);
        return true;
    }
    // The wheel still counts as taken when all rows fit, so it is not offered elsewhere.
    if (GetDialogListRowCount(ui) <= GetDialogListVisibleRows(ui)) return true;
    // The values are unsigned, so the comparison comes before the subtraction: from row 2, three
    // steps up give 0 rather than wrapping.
    ScrollDialogList(ui,
                     steps > 0 ? (top > amount ? top - amount : 0) : std::min(SaturatingAdd(top, amount), MaxTop(ui)));
    return true;
}
