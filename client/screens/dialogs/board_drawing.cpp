/*
 * Draws the variable contents of the board and mail dialogs from UiState, choosing a list, a view
 * or an editor by the active kind. Each of the three draws its texts under a temporary clip and
 * then the scroll thumb outside it. Drawing is not purely reading: the view corrects its top line,
 * and the focused editor field updates its scroll and uses up the pending request to follow the
 * caret. Selections are painted over the plain line as a filled box with the chosen part drawn
 * again in another colour.
 */
#include "client/screens/dialogs/board_drawing.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/restore_clip_rect.h"
#include "client/ui/dialogs/board_scroll_bars.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/post_view.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

// Packs red into the lowest byte and alpha into the highest: Rgba(255, 220, 100) is 0xFF64DCFF.
// This form is for the text functions; the fills take an SDL_Color.
constexpr std::uint32_t Rgba(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a = 255) {
    return r | g << 8 | b << 16 | a << 24;
}

constexpr std::uint32_t kCaptionColour = Rgba(255, 220, 100);
constexpr std::uint32_t kTextColour = Rgba(238, 232, 215);
constexpr std::uint32_t kMarkedPostColour = Rgba(255, 224, 96);
constexpr std::uint32_t kSelectedRowText = Rgba(0, 0, 0);
constexpr std::uint32_t kSelectedViewText = Rgba(250, 250, 250);
// Combined by OR with an interface colour to force its alpha to 255, whatever that byte held.
constexpr std::uint32_t kOpaque = 0xFF000000u;
constexpr SDL_Color kSelectedRowFill{238, 223, 140, 255};
constexpr SDL_Color kViewSelectionFill{4, 4, 4, 255};
constexpr SDL_Color kEditorSelectionFill{48, 91, 154, 255};
constexpr std::uint32_t kSelectedEditorText = Rgba(255, 255, 255);
constexpr SDL_Color kThumbFill{184, 188, 194, 100};
constexpr SDL_Color kThumbEdge{250, 235, 195, 230};

// The first row's text position; the later rows follow at the row height, which must equal the one
// the pointer code divides by.
constexpr std::int32_t kRowTextY = 72;
constexpr std::int32_t kBoardRowHeight = 14;
constexpr std::int32_t kBoardViewLineHeight = 13;

SDL_Rect At(const SDL_Rect& dialog, std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
    return {dialog.x + x, dialog.y + y, w, h};
}

void DrawClippedText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                     const SDL_Rect& clip, std::uint32_t colour) {
    // The guard is made before the clip is set and puts the former one back on return. SDL
    // replaces the clip and does not intersect it, so only `clip` limits the text meanwhile.
    RestoreClipRect restore(renderer);
    SDL_RenderSetClipRect(renderer, &clip);
    DrawBitmapText(ui, renderer, text, x, y, colour, false);
}

// Numbers are not padded: 3 and 7 give "3/7".
std::string FormatDate(std::uint8_t month, std::uint8_t day) {
    return std::to_string(month) + "/" + std::to_string(day);
}

void DrawBoardCaption(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog, std::uint32_t colour,
                      std::string_view caption) {
    DrawClippedText(ui, renderer, caption, dialog.x + 132, dialog.y + 52, At(dialog, 132, 50, 278, 16), colour);
}

// Thumb only, and only when the bar can move; the frame image carries the track and arrows.
void DrawBarThumb(UiState& ui, SDL_Renderer* renderer, std::int32_t type) {
    const BoardScrollBar bar = GetBoardScrollBar(ui, type);
    if (bar.maximum == 0) return;
    // The thumb's fill has alpha 100, so it needs blending to let the track show through. The mode
    // is left on, which is why the opaque fills elsewhere set theirs first.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    FillRect(renderer, bar.thumb, kThumbFill);
    OutlineRect(renderer, bar.thumb, kThumbEdge);
}

// Where one kind of list puts its parts, relative to the dialog: the area rows are cut to, the
// width of the selection bar and the text columns.
struct ListLayout {
    SDL_Rect clip;
    std::int32_t bar_width;
    std::int32_t columns[4];  // id, author, date, title; the board list draws only its name at columns[0]
};

void DrawList(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const DialogKind kind = ui.dialog_kind;
    const bool boards = kind == DialogKind::BoardList;
    const bool posts = kind == DialogKind::PostList;
    if (posts) DrawBoardCaption(ui, renderer, dialog, kCaptionColour, ui.board_title);
    // In order: the board list, the post list, and the mail list as the remaining case.
    const ListLayout layout = boards  ? ListLayout{{31, 66, 364, 234}, 359, {35, 0, 0, 0}}
                              : posts ? ListLayout{{35, 66, 362, 234}, 361, {42, 95, 189, 237}}
                                      : ListLayout{{36, 66, 361, 234}, 361, {36, 87, 180, 228}};
    {
        // The inner block ends the row clip before the thumb is drawn, so the thumb is not cut by
        // it.
        RestoreClipRect restore(renderer);
        const SDL_Rect clip = At(dialog, layout.clip.x, layout.clip.y, layout.clip.w, layout.clip.h);
        SDL_RenderSetClipRect(renderer, &clip);
        const std::vector<BoardRow>& rows = ui.board_rows;
        // A stored top beyond the rows is limited for this drawing only, so a list that became
        // shorter shows nothing and is not read past its end.
        const std::uint64_t top = std::min<std::uint64_t>(ui.board_list_top, rows.size());
        for (std::uint64_t r = 0; r < kBoardListVisible && top + r < rows.size(); ++r) {
            const BoardRow& row = rows[top + r];
            const std::int32_t y = dialog.y + kRowTextY + kBoardRowHeight * static_cast<std::int32_t>(r);
            std::uint32_t colour = kTextColour;
            // Selection takes precedence over a mark, since black text is needed on the pale bar.
            // The bar runs from y - 1 to y + 13 and so covers the last pixel line of the row
            // above, which is already drawn.
            if (top + r == ui.board_selected_row) {
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                FillRect(renderer, {dialog.x + 36, y - 1, layout.bar_width, 15}, kSelectedRowFill);
                colour = kSelectedRowText;
            } else if (row.mark != 0) {
                // In the post list all nonzero marks look the same; in the others the mark is an
                // index into the interface colours.
                colour = posts ? kMarkedPostColour : ui.interface_colours[row.mark] | kOpaque;
            }
            if (boards) {
                DrawBitmapText(ui, renderer, row.title, dialog.x + layout.columns[0], y, colour, false);
                continue;
            }
            DrawBitmapText(ui, renderer, std::to_string(row.id), dialog.x + layout.columns[0], y, colour, false);
            DrawBitmapText(ui, renderer, row.author, dialog.x + layout.columns[1], y, colour, false);
            DrawBitmapText(ui, renderer, FormatDate(row.month, row.day), dialog.x + layout.columns[2], y, colour,
                           false);
            DrawBitmapText(ui, renderer, row.title, dialog.x + layout.columns[3], y, colour, false);
        }
    }
    DrawBarThumb(ui, renderer, kBoardBarList);
}

void DrawView(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    // Used as a factor: 0 leaves the post layout as it is, 1 moves a mail's author and date down
    // 10 pixels, its title 8 and its text 12.
    const std::int32_t k = ui.dialog_kind == DialogKind::MailView ? 1 : 0;
    if (k == 0) DrawBoardCaption(ui, renderer, dialog, kCaptionColour, ui.board_title);
    DrawClippedText(ui, renderer, ui.post_author, dialog.x + 112, dialog.y + 73 + 10 * k,
                    At(dialog, 111, 72 + 10 * k, 120, 16), kTextColour);
    // For both view kinds the date comes from these two numbers, the first as the month.
    DrawClippedText(ui, renderer, FormatDate(ui.post_number_a, ui.post_number_b), dialog.x + 291,
                    dialog.y + 73 + 10 * k, At(dialog, 290, 72 + 10 * k, 120, 16), kTextColour);
    DrawClippedText(ui, renderer, ui.post_title, dialog.x + 112, dialog.y + 95 + 8 * k,
                    At(dialog, 111, 94 + 8 * k, 299, 16), kCaptionColour);

    // Written back to the state, because PostViewIndexAt starts from the same top line when it
    // turns a point into an offset.
    ui.post_top_line = std::min(ui.post_top_line, GetPostViewMaxTopLine(ui));
    const std::vector<std::string>& lines = WrapPostViewText(ui);
    // The end lies before the start after a drag backwards, so the two are put in order here and
    // the state keeps the direction.
    const std::uint64_t from = std::min(ui.post_selection_start, ui.post_selection_end);
    const std::uint64_t to = std::max(ui.post_selection_start, ui.post_selection_end);
    std::uint64_t line_start = 0;
    // Offset of the first line shown, counting one more for the break after each line, as
    // PostViewIndexAt does.
    for (std::uint64_t i = 0; i < ui.post_top_line && i < lines.size(); ++i) line_start += lines[i].size() + 1;
    {
        RestoreClipRect restore(renderer);
        // Covers y 115 to 293 in a post and 127 to 294 in a mail, the same area that accepts a
        // press to start a selection.
        const SDL_Rect clip = At(dialog, 36, 115 + 12 * k, 359, 179 - 11 * k);
        SDL_RenderSetClipRect(renderer, &clip);
        for (std::uint64_t i = 0; i < kPostViewVisibleLines && ui.post_top_line + i < lines.size(); ++i) {
            const std::string& line = lines[ui.post_top_line + i];
            const std::int32_t x = dialog.x + 37;
            const std::int32_t y = dialog.y + 116 + 12 * k + kBoardViewLineHeight * static_cast<std::int32_t>(i);
            DrawBitmapText(ui, renderer, line, x, y, kTextColour, false);
            const std::uint64_t line_end = line_start + line.size();
            // The selection touches this line, or at least the line break after it.
            if (from < to && from <= line_end && to > line_start) {
                // With lines "abc" and "de" and a selection from 2 to 5, the first line highlights
                // "c" and the second "d".
                const std::size_t part_from = std::max(from, line_start) - line_start;
                const std::size_t part_to =
                    std::max<std::uint64_t>(std::min(to, line_end), line_start + part_from) - line_start;
                const std::string_view part = std::string_view(line).substr(part_from, part_to - part_from);
                const std::int32_t part_x = x + MeasureBitmapText(ui, std::string_view(line).substr(0, part_from));
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
                // A selection that takes only the line break has an empty part here; the minimum
                // width of 1 keeps it visible.
                FillRect(renderer, {part_x, y, std::max(MeasureBitmapText(ui, part), 1), kBoardViewLineHeight},
                         kViewSelectionFill);
                DrawBitmapText(ui, renderer, part, part_x, y, kSelectedViewText, false);
            }
            // Has to run for every line, selected or not, because the next line's offset builds on
            // it.
            line_start = line_end + 1;
        }
    }
    DrawBarThumb(ui, renderer, kBoardBarView);
}

void DrawEditor(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const bool mail = ui.dialog_kind == DialogKind::MailEditor;
    if (!mail) DrawBoardCaption(ui, renderer, dialog, kTextColour, ui.editor_board_title);
    // While a button has the focus no field counts as focused, so no caret or selection is drawn.
    const bool field_focus = IsPostEditorOpen(ui) && !IsEditorButtonFocused(ui);
    // Relies on the field numbers rising without a gap from recipient through title to body. A
    // post has no recipient and starts at the title.
    for (std::int32_t field = mail ? kEditorRecipientField : kEditorTitleField; field <= kEditorBodyField; ++field) {
        const bool focused = field_focus && ui.editor_focus_field == field;
        const std::string& stored = field == kEditorRecipientField ? ui.editor_recipient
                                    : field == kEditorTitleField   ? ui.editor_title
                                                                   : ui.editor_body;
        // The field being edited is drawn from the live edit text, the others from their stored
        // text.
        DrawEditorText(ui, renderer, focused ? ui.editor_edit_text : stored, GetPostEditorFieldRect(ui, field),
                       field == kEditorBodyField, focused, kTextColour);
    }
    DrawBarThumb(ui, renderer, kBoardBarBody);
}

}  // namespace

// Lays the text out in lines, finds the caret's line, then for a focused field settles the scroll
// before anything is drawn, so the caret is in view in the same frame. An unfocused field is drawn
// from its start and leaves the scroll state alone.
void DrawEditorText(UiState& ui, SDL_Renderer* renderer, std::string_view text, const SDL_Rect& rect, bool multi_line,
                    bool focused, std::uint32_t colour) {
    // Only whole lines count, and a negative height gives none.
    const std::uint64_t visible = multi_line ? static_cast<std::uint64_t>(std::max(rect.h, 0) / kEditorLineHeight) : 1;
    const std::vector<EditorLine> lines = WrapEditorText(ui, text, rect.w, multi_line);
    const auto part = [&](std::size_t from, std::size_t to) { return text.substr(from, to - from); };
    // Limited to the text, because the caret is stored apart from it and `part` must not start or
    // end beyond it.
    const std::size_t caret = std::min<std::uint64_t>(ui.input_caret, text.size());
    // Finds the last line starting at or before the caret. With starts 0, 10 and 20, a caret at 10
    // belongs to the second line, so at a wrap it shows at the start of the lower one.
    const auto after_caret = std::upper_bound(lines.begin(), lines.end(), caret,
                                              [](std::size_t at, const EditorLine& line) { return at < line.start; });
    const auto caret_line = static_cast<std::uint64_t>(std::max<std::ptrdiff_t>(after_caret - lines.begin() - 1, 0));
    std::uint64_t top = 0;
    std::int32_t offset = 0;
    if (focused) {
        std::int32_t widest = 0;
        for (const EditorLine& line : lines)
            widest = std::max(widest, MeasureBitmapText(ui, part(line.start, line.end)));
        // Leaves 5 pixels behind the widest line for the caret: a text of 120 pixels in a field of
        // 100 can scroll by 25.
        ui.editor_field_scroll_x = std::clamp(ui.editor_field_scroll_x, 0, std::max(widest + 5 - rect.w, 0));
        // While the mouse is selecting, the request stays pending and is handled once the drag is
        // over.
        const bool follow = ui.editor_scroll_pending && !ui.input_drag_selecting;
        if (multi_line) {
            const std::uint64_t max_top = lines.size() > visible ? lines.size() - visible : 0;
            top = std::min(ui.editor_body_top_line, max_top);
            if (follow && caret_line < top) top = caret_line;
            if (follow && caret_line >= top + visible) top = caret_line + 1 - visible;
            ui.editor_body_top_line = top;
        }
        if (follow) {
            // Distance from the line's start to the caret in pixels, compared with the part of the
            // field now shown.
            const std::int32_t u = MeasureBitmapText(ui, part(lines[caret_line].start, caret));
            std::int32_t& scroll = ui.editor_field_scroll_x;
            if (u < scroll) {
                scroll = u;
            } else if (u >= scroll + rect.w - 4) {
                // In a field of 100 pixels a caret at 120 gives scroll 25, which places it at 95,
                // inside the right edge.
                scroll = std::max(u - rect.w + 5, 0);
            }
            // Cleared once followed, so that later scrolling by bar or wheel is not pulled back to
            // the caret in each frame.
            ui.editor_scroll_pending = false;
        }
        // Only a single line is shifted sideways; a wrapped body already fits the width.
        if (!multi_line) offset = ui.editor_field_scroll_x;
    }

    RestoreClipRect restore(renderer);
    SDL_RenderSetClipRect(renderer, &rect);
    // The selection lies between anchor and cursor in either order, and both are limited to the
    // text.
    const std::size_t low = std::min<std::uint64_t>(std::min(ui.input_anchor, ui.input_cursor), text.size());
    const std::size_t high = std::min<std::uint64_t>(std::max(ui.input_anchor, ui.input_cursor), text.size());
    for (std::uint64_t i = 0; i < visible && top + i < lines.size(); ++i) {
        const EditorLine& line = lines[top + i];
        const std::int32_t x = rect.x - offset;
        const std::int32_t y = rect.y + kEditorLineHeight * static_cast<std::int32_t>(i);
        // Touching the line's end counts too, so a selected break shows as a box one pixel wide.
        const bool selected = focused && low < high && low <= line.end && high > line.start;
        std::size_t from = 0;
        std::size_t to = 0;
        std::int32_t from_x = 0;
        if (selected) {
            from = std::max(low, line.start);
            to = std::max(std::min(high, line.end), from);
            from_x = x + MeasureBitmapText(ui, part(line.start, from));
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            FillRect(renderer, {from_x, y, std::max(MeasureBitmapText(ui, part(from, to)), 1), kEditorLineHeight},
                     kEditorSelectionFill);
        }
        // The order matters: the box first, then the whole line, then the selected part in its own
        // colour on top, and the caret last.
        DrawBitmapText(ui, renderer, part(line.start, line.end), x, y, colour, false);
        if (selected) DrawBitmapText(ui, renderer, part(from, to), from_x, y, kSelectedEditorText, false);
        if (focused && top + i == caret_line) {
            DrawBitmapText(ui, renderer, "|", x + MeasureBitmapText(ui, part(line.start, caret)), y, colour, false);
        }
    }
}

void DrawBoardDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    switch (ui.dialog_kind) {
        case DialogKind::BoardList:
        case DialogKind::PostList:
        case DialogKind::MailList:
            DrawList(ui, renderer, dialog);
            break;
        case DialogKind::PostView:
        case DialogKind::MailView:
            DrawView(ui, renderer, dialog);
            break;
        case DialogKind::PostEditor:
        case DialogKind::MailEditor:
            DrawEditor(ui, renderer, dialog);
            break;
        default:
            break;
    }
}
