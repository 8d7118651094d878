/*
 * Breaks the text of an opened post or mail into lines for display and joins them again into the
 * text that selections refer to. Both results come from one layout in UiState, rebuilt when the
 * source text or the glyph widths differ, so the lines and the selection offsets always belong to
 * the same wrapping. The scroll limit is counted from the same lines.
 */
#include "client/ui/dialogs/post_view.h"

#include <array>
#include <string_view>

#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

using GlyphWidths = BitmapGlyphWidths;

std::int64_t WidthOf(const GlyphWidths& widths, char byte) {
    return BitmapGlyphWidth(widths, byte);
}

std::int64_t WidthOf(const GlyphWidths& widths, std::string_view text) {
    std::int64_t width = 0;
    for (const char byte : text) width += WidthOf(widths, byte);
    return width;
}

std::vector<std::string> WrapLines(std::string_view text, const GlyphWidths& widths) {
    std::vector<std::string> lines;
    std::string line;
    std::int64_t width = 0;
    const auto emit = [&](std::string finished) { lines.push_back(std::move(finished)); };
    for (std::size_t i = 0; i < text.size(); ++i) {
        char byte = text[i];
        if (byte == '\r' || byte == '\n') {
            // CR LF is one line end, so its LF is skipped here.
            if (byte == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            emit(std::move(line));
            // The string has been moved from, and its contents are unspecified until it is
            // cleared.
            line.clear();
            width = 0;
            continue;
        }
        if (byte == '\t') byte = ' ';
        if (byte == ' ' && line.empty()) continue;
        const std::int64_t added = WidthOf(widths, byte);
        if (width + added <= kPostViewWrapWidth) {
            line.push_back(byte);
            width += added;
            continue;
        }
        // The word being built moves down whole: if "ab cd" has no room for "e", "ab" is finished
        // and "cde" goes on. The blank between them is dropped.
        const std::size_t blank = line.rfind(' ');
        if (blank != std::string::npos) {
            std::string rest = line.substr(blank + 1);
            line.resize(blank);
            emit(std::move(line));
            line = std::move(rest);
            line.push_back(byte);
            // Measured anew, because the running width still counts the part that was just
            // finished.
            width = WidthOf(widths, line);
        } else {
            // The line is empty here when a single byte is wider than the limit; no blank line is
            // added for it.
            if (!line.empty()) emit(std::move(line));
            line.clear();
            width = 0;
            if (byte != ' ') {
                line.push_back(byte);
                width = added;
            }
        }
    }
    // "a\n" therefore gives one line, and an empty text gives none.
    if (!line.empty()) emit(std::move(line));
    return lines;
}

const PostViewLayout& Layout(UiState& ui) {
    PostViewLayout& layout = ui.post_view_layout;
    const GlyphWidths widths = MeasureBitmapGlyphWidths(ui);
    if (layout.valid && layout.widths == widths && layout.source == ui.post_text) return layout;
    layout.source = ui.post_text;
    layout.widths = widths;
    layout.lines = WrapLines(ui.post_text, widths);
    layout.text.clear();
    for (std::size_t i = 0; i < layout.lines.size(); ++i) {
        // Only between lines, so "ab" and "cd" make "ab\ncd" and the second line starts at offset
        // 3.
        if (i != 0) layout.text.push_back('\n');
        layout.text += layout.lines[i];
    }
    layout.valid = true;
    return layout;
}

}  // namespace

const std::vector<std::string>& WrapPostViewText(UiState& ui) {
    return Layout(ui).lines;
}

const std::string& GetPostViewText(UiState& ui) {
    return Layout(ui).text;
}

std::uint64_t GetPostViewMaxTopLine(UiState& ui) {
    const std::uint64_t lines = WrapPostViewText(ui).size();
    return lines > kPostViewVisibleLines ? lines - kPostViewVisibleLines : 0;
}

bool IsPostViewOpen(const UiState& ui) {
    return ui.dialog_kind == DialogKind::PostView || ui.dialog_kind == DialogKind::MailView;
}
