/*
 * Breaks texts into lines that fit a pixel width and appends them to the caller's vector, in two
 * ways. WrapWords gathers whole words and collapses the white space between them, while WrapBytes
 * walks byte by byte and keeps inner spaces and line breaks. Both fetch the glyph widths once
 * before their loop and then add up look-ups, so a line's width is carried along instead of
 * measured again. WrapDescriptionText cuts a text into paragraphs and hands them to WrapWords.
 */
#include "client/ui/text/word_wrap.h"

#include <limits>

#include "client/ui/text/bitmap_text_measure.h"

namespace {

constexpr std::int32_t kDescriptionWidth = 280;

// An explicit list, so bytes of 0x80 and above never count as white space, whatever the locale.
bool IsWrapBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' || byte == '\f';
}

}  // namespace

void WrapWords(const UiState& ui, std::string_view text, std::int32_t width, std::size_t max_lines,
               std::vector<std::string>& lines) {
    if (max_lines == 0) return;
    const BitmapGlyphWidths glyphs = MeasureBitmapGlyphWidths(ui);
    const std::int64_t blank = BitmapGlyphWidth(glyphs, ' ');
    std::string line;
    // Widths are summed in 64 bits, so adding the blank and the next word cannot overflow before
    // the comparison with the width.
    std::int64_t line_width = 0;
    std::size_t added = 0;
    // Ends the line in progress; false once the last line allowed is out.
    const auto finish = [&] {
        lines.push_back(std::move(line));
        // A moved-from string has no specified content, so it is cleared before the next line is
        // built in it.
        line.clear();
        line_width = 0;
        return ++added < max_lines;
    };
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && IsWrapBlank(text[at])) ++at;
        std::size_t end = at;
        std::int64_t word_width = 0;
        while (end < text.size() && !IsWrapBlank(text[end])) word_width += BitmapGlyphWidth(glyphs, text[end++]);
        // After the blanks are skipped, an empty word means that the text has ended.
        if (end == at) break;
        std::string_view word = text.substr(at, end - at);
        at = end;
        if (!line.empty() && line_width + blank + word_width <= width) {
            line += ' ';
            line += word;
            line_width += blank + word_width;
            continue;
        }
        if (!line.empty() && !finish()) return;
        // A word wider than the line (a long address, a server's text without a blank) is broken before the first
        // byte that does not fit, each piece on its own line with at least one byte. Bytes that measure nothing
        // always fit, so a multi-byte character is never cut.
        while (word_width > width) {
            std::size_t fit = 0;
            std::int64_t piece_width = 0;
            // The first byte is taken even when it is wider than the line; without that the piece
            // would be empty and the loop would not advance. With glyphs of 7 pixels and a width
            // of 280, a word of 100 bytes gives pieces of 40 and 40, and the 20 left over become
            // the line in progress.
            while (fit < word.size() && (fit == 0 || piece_width + BitmapGlyphWidth(glyphs, word[fit]) <= width)) {
                piece_width += BitmapGlyphWidth(glyphs, word[fit++]);
            }
            line.assign(word.substr(0, fit));
            word.remove_prefix(fit);
            word_width -= piece_width;
            if (!finish()) return;
        }
        line.assign(word);
        line_width = word_width;
    }
    // No limit check is needed here: each finish that used up the last line has already returned.
    if (!line.empty()) lines.push_back(std::move(line));
}

std::vector<std::string> WrapDescriptionText(const UiState& ui, std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // The part after the last line break counts as a paragraph too: an empty text gives one empty
    // line, and "a\n" gives "a" and an empty line.
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (paragraph.empty()) {
            lines.emplace_back();
        } else {
            WrapWords(ui, paragraph, kDescriptionWidth, std::numeric_limits<std::size_t>::max(), lines);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

std::array<std::int64_t, 256> BitmapByteWidths(const UiState& ui) {
    std::array<std::int64_t, 256> widths{};
    for (std::size_t code = 0; code < widths.size(); ++code) {
        const char byte = static_cast<char>(code);
        widths[code] = MeasureBitmapText(ui, std::string_view(&byte, 1));
    }
    return widths;
}

std::int64_t MeasureWithByteWidths(const std::array<std::int64_t, 256>& widths, std::string_view text) {
    std::int64_t width = 0;
    // A plain char may be signed, so without the cast a byte of 0x80 or above would index before
    // the table.
    for (const char byte : text) width += widths[static_cast<unsigned char>(byte)];
    return width;
}

void WrapBytes(const UiState& ui, std::string_view text, std::int64_t width, const ByteWrapRules& rules,
               std::vector<std::string>& lines) {
    if (rules.max_lines == 0) return;
    const std::array<std::int64_t, 256> widths = BitmapByteWidths(ui);
    std::string line;
    std::int64_t line_width = 0;
    bool after_cr = false;
    // True means stop, the opposite of finish in WrapWords. The limit is held against the whole
    // vector, lines that were there before the call included.
    const auto emit = [&](std::string&& done) {
        lines.push_back(std::move(done));
        return lines.size() >= rules.max_lines;
    };
    for (const char byte : text) {
        const bool follows_cr = after_cr;
        // The flag lasts for one byte: in CR LF LF the first LF belongs to the CR, and the second
        // ends an empty line.
        after_cr = false;
        if (byte == '\r' && !rules.cr_ends_line) continue;
        if (byte == '\r' || byte == '\n') {
            if (byte == '\n' && follows_cr) continue;
            after_cr = byte == '\r';
            if (emit(std::move(line))) return;
            line.clear();
            line_width = 0;
            continue;
        }
        const std::int64_t byte_width = widths[static_cast<unsigned char>(byte)];
        // With bytes of 7 pixels and a width of 50, "abc def" measures 49, so a following "g" does
        // not fit: "abc" goes out, "def" is carried over at 21 pixels, and the "g" makes it "defg"
        // at 28.
        if (!line.empty() && line_width + byte_width > width) {
            const std::size_t space = line.rfind(' ');
            std::string rest;
            if (space != std::string::npos) {
                rest = line.substr(space + 1);
                line.resize(space);
            }
            if (emit(std::move(line))) return;
            line = std::move(rest);
            line_width = MeasureWithByteWidths(widths, line);
        }
        // Checked after the cut, so a space that overflowed a line without spaces is dropped
        // rather than carried to the next line.
        if (byte == ' ' && line.empty()) continue;
        line.push_back(byte);
        line_width += byte_width;
    }
    if (rules.keep_last_line || !line.empty()) lines.push_back(std::move(line));
}
