/*
 * Turns pointer presses and drags into changes of the board dialogs' state: list selection, scroll
 * position and text selection. ClickBoardDialog tries the scroll bar, the arrow strip and the list
 * rows in that order, and the first to match ends the search. A press in the view text or on a
 * thumb records a drag in UiState, which the two drag functions then read on each motion.
 * PostViewIndexAt must count offsets as the drawing of the view does, or the highlight would not
 * match the pointer.
 */
#include "client/screens/dialogs/board_dialogs.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/screens/dialogs/post_editor_pointer.h"
#include "client/ui/dialogs/board_scroll_bars.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/post_view.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

// Dialog-relative, with both ends included, as Between tests them. The row height and line height
// must agree with those used for drawing, or a press would pick another row than the one seen.
constexpr std::int32_t kStripLeft = 398;
constexpr std::int32_t kStripRight = 413;
constexpr std::int32_t kStripBottom = 299;
constexpr std::int32_t kViewStripTop = 114;
constexpr std::int32_t kListStripTop = 66;
constexpr std::int32_t kStripArrow = 20;
constexpr std::int32_t kRowLeft = 28;
constexpr std::int32_t kRowRight = 397;
constexpr std::int32_t kRowTop = 73;
constexpr std::int32_t kRowHeight = 14;
constexpr std::int32_t kViewTextLeft = 36;
constexpr std::int32_t kViewTextRight = 394;
constexpr std::int32_t kViewLineX = 37;
constexpr std::int32_t kViewLineY = 116;
constexpr std::int32_t kViewLineHeight = 13;
constexpr std::int32_t kMailShift = 12;  // a mail's text lies this much lower, under the recipient line

// A dialog-relative point in 64 bits, so that subtracting the dialog's corner cannot overflow.
struct Point {
    std::int64_t x = 0;
    std::int64_t y = 0;
};

Point ToDialog(const UiState& ui, std::int32_t x, std::int32_t y) {
    const SDL_Rect dialog = GetDialogRect(ui);
    return {std::int64_t{x} - dialog.x, std::int64_t{y} - dialog.y};
}

bool Between(std::int64_t value, std::int64_t low, std::int64_t high) {
    return value >= low && value <= high;
}

// Unlike Between, leaves out the right and bottom edges; the sums are widened so that they cannot
// overflow.
bool InRect(const SDL_Rect& rect, std::int32_t x, std::int32_t y) {
    return x >= rect.x && std::int64_t{x} < std::int64_t{rect.x} + rect.w && y >= rect.y &&
           std::int64_t{y} < std::int64_t{rect.y} + rect.h;
}

bool IsMailView(const UiState& ui) {
    return ui.dialog_kind == DialogKind::MailView;
}

// The view's text area, dialog-relative: x 36..394 and y 115..293, or 127..294 in a mail.
bool InViewText(const UiState& ui, Point p) {
    const std::int64_t top = IsMailView(ui) ? 127 : 115;
    const std::int64_t bottom = IsMailView(ui) ? 294 : 293;
    return Between(p.x, kViewTextLeft, kViewTextRight) && Between(p.y, top, bottom);
}

}  // namespace

bool ClickBoardDialog(UiState& ui, std::int32_t x, std::int32_t y) {
    const std::int32_t bar = GetActiveBoardBarType(ui);
    const bool view = bar == kBoardBarView;
    if ((bar != kBoardBarList && !view) || IsDialogOverlayUp(ui)) return false;
    if (ClickBoardScrollBar(ui, x, y)) return true;
    const Point p = ToDialog(ui, x, y);
    const std::int64_t strip_top = view ? kViewStripTop : kListStripTop;
    if (Between(p.x, kStripLeft, kStripRight) && Between(p.y, strip_top, kStripBottom)) {
        // The direction 1 scrolls up and -1 down. A press between the two arrow areas changes
        // nothing but is still taken.
        if (p.y < strip_top + kStripArrow) ScrollBoardDialog(ui, x, y, 1);
        if (p.y > kStripBottom - kStripArrow) ScrollBoardDialog(ui, x, y, -1);
        return true;
    }
    if (view) return false;
    const std::optional<std::uint64_t> row = BoardListRowAt(ui, x, y);
    if (!row) return false;
    ui.board_selected_row = *row;
    return true;
}

std::optional<std::uint64_t> BoardListRowAt(const UiState& ui, std::int32_t x, std::int32_t y) {
    if (GetActiveBoardBarType(ui) != kBoardBarList || IsDialogOverlayUp(ui)) return std::nullopt;
    const Point p = ToDialog(ui, x, y);
    // Must come before the division: it keeps the difference from kRowTop from being negative when
    // it is cast to unsigned.
    if (!Between(p.x, kRowLeft, kRowRight) || !Between(p.y, kRowTop, kStripBottom)) return std::nullopt;
    // At dialog y 100 this gives (100 - 73) / 14 = 1, so a list whose top is 5 yields row 6. The
    // band down to y 299 can give 16, hence the separate check against the visible count.
    const auto shown = static_cast<std::uint64_t>((p.y - kRowTop) / kRowHeight);
    const std::uint64_t row = ui.board_list_top + shown;
    if (shown >= kBoardListVisible || row >= ui.board_rows.size()) return std::nullopt;
    return row;
}

std::uint64_t PostViewIndexAt(UiState& ui, std::int32_t x, std::int32_t y) {
    const std::vector<std::string>& lines = WrapPostViewText(ui);
    // Without this the last line's index, size() - 1, would wrap around.
    if (lines.empty()) return 0;
    const Point p = ToDialog(ui, x, y);
    const std::int64_t shift = IsMailView(ui) ? kMailShift : 0;
    // A point above the text counts as the first line shown, so a drag that leaves the text area
    // still gets an offset.
    const std::int64_t depth = std::clamp<std::int64_t>(p.y - kViewLineY - shift, 0, IsMailView(ui) ? 167 : 178);
    const std::uint64_t line = std::min<std::uint64_t>(
        ui.post_top_line + static_cast<std::uint64_t>(depth / kViewLineHeight), lines.size() - 1);
    std::uint64_t offset = 0;
    // Each line before counts its bytes plus one for the break: after "abc" the next line starts
    // at offset 4.
    for (std::uint64_t i = 0; i < line; ++i) offset += lines[i].size() + 1;
    const std::string& text = lines[line];
    const auto pixel = static_cast<std::int32_t>(std::clamp<std::int64_t>(p.x - kViewLineX, INT32_MIN, INT32_MAX));
    // The font's index can fall inside a character of several bytes; a selection starts and ends on whole ones.
    return offset + CharacterStartAt(text, BitmapTextIndexAtX(ui, text, pixel));
}

bool ClickPostViewText(UiState& ui, std::int32_t x, std::int32_t y) {
    if (!IsPostViewOpen(ui) || IsDialogOverlayUp(ui) || !InViewText(ui, ToDialog(ui, x, y))) return false;
    const std::uint64_t index = PostViewIndexAt(ui, x, y);
    // Equal ends make an empty selection, which is not highlighted until a drag moves the end.
    ui.post_selection_start = index;
    ui.post_selection_end = index;
    ui.post_selection_dragging = true;
    return true;
}

void DragPostViewSelection(UiState& ui, std::int32_t x, std::int32_t y) {
    if (!ui.post_selection_dragging || !IsPostViewOpen(ui)) return;
    const SDL_Rect dialog = GetDialogRect(ui);
    const std::int64_t dy = std::int64_t{y} - dialog.y;
    const std::int64_t top = IsMailView(ui) ? 127 : 115;
    // Scrolls before the index is taken, so the end is found against the new top line. The fixed
    // point inside the dialog is passed because the pointer itself is beyond the text. Each call
    // scrolls by at most one line.
    if (dy < top) ScrollBoardDialog(ui, dialog.x + 80, dialog.y + 150, 1);
    if (dy >= 295) ScrollBoardDialog(ui, dialog.x + 80, dialog.y + 150, -1);
    ui.post_selection_end = PostViewIndexAt(ui, x, y);
}

bool ClickBoardScrollBar(UiState& ui, std::int32_t x, std::int32_t y) {
    const std::int32_t type = GetActiveBoardBarType(ui);
    if (type == 0 || IsDialogOverlayUp(ui)) return false;
    BoardScrollBar bar = GetBoardScrollBar(ui, type);
    if (!InRect(bar.bar, x, y)) return false;
    if (type == kBoardBarBody) {
        const SDL_Rect body = GetPostEditorFieldRect(ui, kEditorBodyField);
        ClickPostEditorField(ui, body.x, body.y);
        // Cancels the pending move to the caret; otherwise the next drawing would scroll back to
        // it and undo the bar's new position.
        ui.editor_scroll_pending = false;
        bar = GetBoardScrollBar(ui, type);  // a body that just got the focus starts at its first line
    }
    if (y < bar.bar.y + kBoardBarArrow) {
        // The position is unsigned, so stepping up from 0 has to stop here.
        SetBoardScrollPos(ui, type, bar.position > 0 ? bar.position - 1 : 0);
    } else if (y >= bar.bar.y + bar.bar.h - kBoardBarArrow) {
        SetBoardScrollPos(ui, type, bar.position + 1);
    } else if (bar.maximum > 0) {
        ui.text_view_drag = type;
        // Remembers where the thumb was grabbed, so that the drag below does not make it jump; off
        // the thumb, its middle goes to the pointer.
        ui.text_view_drag_offset = InRect(bar.thumb, x, y) ? y - bar.thumb.y : bar.thumb.h / 2;
        DragBoardScrollBar(ui, y);
    }
    return true;
}

void DragBoardScrollBar(UiState& ui, std::int32_t y) {
    if (ui.text_view_drag == 0) return;
    const BoardScrollBar bar = GetBoardScrollBar(ui, ui.text_view_drag);
    // The pixels the thumb's top can travel: the bar without its two arrows and without the
    // thumb's own height.
    const std::int64_t range = std::int64_t{bar.bar.h} - 2 * kBoardBarArrow - bar.thumb.h;
    // Also keeps the division below from dividing by zero.
    if (range <= 0) {
        SetBoardScrollPos(ui, ui.text_view_drag, 0);
        return;
    }
    const std::int64_t offset =
        std::clamp<std::int64_t>(std::int64_t{y} - (bar.bar.y + kBoardBarArrow + ui.text_view_drag_offset), 0, range);
    // Multiplies before dividing to keep precision: with 100 pixels of travel and a maximum of 40,
    // offset 50 gives 20, and offset 100 gives exactly 40.
    SetBoardScrollPos(ui, ui.text_view_drag,
                      static_cast<std::uint64_t>(offset) * bar.maximum / static_cast<std::uint64_t>(range));
}
