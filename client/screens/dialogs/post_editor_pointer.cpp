/*
 * Turns mouse points into focus, caret and selection changes in the post and mail editors. A press
 * first settles which field has the focus, then looks up the byte under the point and puts the
 * caret there. A drag scrolls first and then uses the same lookup to move one end of the
 * selection. The order matters because the lookup reads the focused field's rectangle, text and
 * scroll position from `ui`.
 */
#include "client/screens/dialogs/post_editor_pointer.h"

#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

struct HitArea {
    std::int32_t field;
    std::int32_t left, top, right, bottom;  // dialog-relative, both ends included
};

// A little larger than the drawn fields, so that a press on their frame still lands.
constexpr HitArea kMailAreas[] = {
    {kEditorRecipientField, 110, 67, 411, 89},
    {kEditorTitleField, 110, 89, 411, 111},
    {kEditorBodyField, 34, 113, 411, 300},
};
constexpr HitArea kPostAreas[] = {
    {kEditorTitleField, 130, 68, 411, 90},
    {kEditorBodyField, 34, 92, 411, 300},
};

std::int32_t FieldAt(const UiState& ui, std::int32_t x, std::int32_t y) {
    const SDL_Rect dialog = GetDialogRect(ui);
    // Widened to 64 bits so that the subtraction can't overflow for extreme points.
    const std::int64_t dx = std::int64_t{x} - dialog.x;
    const std::int64_t dy = std::int64_t{y} - dialog.y;
    const bool mail = ui.dialog_kind == DialogKind::MailEditor;
    const std::span<const HitArea> areas = mail ? std::span<const HitArea>(kMailAreas) : kPostAreas;
    // The first match wins, which decides shared edges: y 89 in the mail belongs to both the
    // recipient and the title, and goes to the recipient.
    for (const HitArea& area : areas) {
        if (dx >= area.left && dx <= area.right && dy >= area.top && dy <= area.bottom) return area.field;
    }
    return 0;
}

bool IsBody(const UiState& ui) {
    return ui.editor_focus_field == kEditorBodyField;
}

// Leaves `input_anchor` alone, so the selection stretches from where the press began.
void MoveSelectionEnd(UiState& ui, std::uint64_t index) {
    ui.input_cursor = index;
    ui.input_caret = index;
}

}  // namespace

bool ClickPostEditorField(UiState& ui, std::int32_t x, std::int32_t y) {
    if (!IsPostEditorOpen(ui)) return false;
    const std::int32_t field = FieldAt(ui, x, y);
    if (field == 0) return false;
    // A press in the field that already has the focus skips the focus change; if a button held it,
    // the field is focused again.
    if (field != ui.editor_focus_field || IsEditorButtonFocused(ui)) FocusPostEditorField(ui, field);
    return true;
}

std::uint64_t PostEditorIndexAt(UiState& ui, std::int32_t x, std::int32_t y) {
    const std::string& text = ui.editor_edit_text;
    const SDL_Rect field = GetPostEditorFieldRect(ui);
    const bool body = IsBody(ui);
    const std::vector<EditorLine> lines = WrapEditorText(ui, text, field.w, body);
    std::uint64_t line = 0;
    std::int64_t offset = std::int64_t{x} - field.x;
    if (body) {
        // Points above or below the field count as its first or last pixel row. The inner max
        // keeps the upper bound from falling below 0, which std::clamp doesn't allow.
        const std::int64_t depth = std::clamp<std::int64_t>(std::int64_t{y} - field.y, 0, std::max(field.h - 1, 0));
        // Limited to the last line, for a press below a short text. This relies on the wrap giving
        // at least one line, even for an empty text.
        line = std::min<std::uint64_t>(ui.editor_body_top_line + static_cast<std::uint64_t>(depth / kEditorLineHeight),
                                       lines.size() - 1);
    } else {
        offset += ui.editor_field_scroll_x;
    }
    const EditorLine& range = lines[line];
    const std::string_view line_text = std::string_view(text).substr(range.start, range.end - range.start);
    const auto pixel = static_cast<std::int32_t>(std::clamp<std::int64_t>(offset, INT32_MIN, INT32_MAX));
    // The font's index can fall inside a character of several bytes; the caret stays on whole ones, judged in the
    // whole text: a line may start with a stray continuation byte, which belongs to the character before it.
    return CharacterStartAt(text, range.start + BitmapTextIndexAtX(ui, line_text, pixel));
}

bool ClickPostEditorText(UiState& ui, std::int32_t x, std::int32_t y) {
    // The button test runs after the field click, so it sees the focus as that click left it.
    if (!ClickPostEditorField(ui, x, y) || IsEditorButtonFocused(ui)) return false;
    CollapseInputCaret(ui, ui.editor_edit_text, PostEditorIndexAt(ui, x, y));
    ui.input_drag_selecting = true;
    ui.editor_scroll_pending = false;
    return true;
}

void DragPostEditorSelection(UiState& ui, std::int32_t x, std::int32_t y) {
    if (!ui.input_drag_selecting || !IsPostEditorOpen(ui) || IsEditorButtonFocused(ui)) return;
    const SDL_Rect field = GetPostEditorFieldRect(ui);
    if (IsBody(ui)) {
        const bool above = y < field.y;
        // Each motion event outside the body moves one line, so scrolling goes on only while the
        // mouse moves.
        if (above || std::int64_t{y} >= std::int64_t{field.y} + field.h) {
            const std::uint64_t max_top = GetPostEditorBodyMaxTopLine(ui);
            // A stale top is limited before the step: with a maximum of 10 and a stored 14,
            // dragging above gives 9 and dragging below gives 10.
            const std::uint64_t top = std::min(ui.editor_body_top_line, max_top);
            ui.editor_body_top_line = above ? (top > 0 ? top - 1 : 0) : std::min(top + 1, max_top);
        }
    } else {
        const std::int32_t widest = GetEditorTextWidth(ui, ui.editor_edit_text, field.w, false);
        // Five extra pixels past the text's end: a text 300 wide in a field of 200 scrolls up to
        // 105.
        const std::int32_t max_scroll = std::max(widest + 5 - field.w, 0);
        if (x < field.x) {
            ui.editor_field_scroll_x = std::max(ui.editor_field_scroll_x - kEditorFieldScrollStep, 0);
        } else if (std::int64_t{x} >= std::int64_t{field.x} + field.w) {
            ui.editor_field_scroll_x = std::min(ui.editor_field_scroll_x + kEditorFieldScrollStep, max_scroll);
        }
        ui.editor_field_scroll_x = std::clamp(ui.editor_field_scroll_x, 0, max_scroll);
    }
    ui.editor_scroll_pending = false;
    // Looked up after scrolling, so the selection's end matches the text now shown.
    MoveSelectionEnd(ui, PostEditorIndexAt(ui, x, y));
}
