/*
 * Fills lines greedily with whole words, measuring each word once and carrying the line's width
 * along as a sum. WrapDescriptionText cuts its text at line breaks and passes the paragraphs that
 * are not empty to WrapWords, which appends to the same vector.
 */
#include "client/ui/word_wrap.h"

#include <limits>

#include "client/ui/bitmap_text_measure.h"

namespace {

constexpr std::int32_t kDescriptionWidth = 280;

bool IsBlank(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r' || byte == '\v' || byte == '\f';
}

}  // namespace

void WrapWords(const UiState& ui, std::string_view text, std::int32_t width, std::size_t max_lines,
               std::vector<std::string>& lines) {
    const std::int64_t blank = MeasureBitmapText(ui, " ");
    std::string line;
    std::int64_t line_width = 0;
    std::size_t added = 0;
    std::size_t at = 0;
    while (at < text.size() && added < max_lines) {
        while (at < text.size() && IsBlank(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !IsBlank(text[end])) ++end;
        if (end == at) break;
        const std::string_view word = text.substr(at, end - at);
        at = end;
        const std::int64_t word_width = MeasureBitmapText(ui, word);
        // With a blank of 5 pixels and a width of 280, a line of 200 takes a word of 75, since 200
        // + 5 + 75 is exactly 280, but not one of 76.
        if (!line.empty() && line_width + blank + word_width <= width) {
            line += ' ';
            line += word;
            line_width += blank + word_width;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
            ++added;
            // The word just read is dropped along with the rest of the text, as no line is left
            // for it.
            if (added == max_lines) return;
        }
        // The word starts the line without a width check, so one that is too wide still gets its
        // line.
        line.assign(word);
        line_width = word_width;
    }
    if (!line.empty() && added < max_lines) lines.push_back(std::move(line));
}

std::vector<std::string> WrapDescriptionText(const UiState& ui, std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string_view paragraph = text.substr(start, end == std::string_view::npos ? end : end - start);
        if (paragraph.empty()) {
            // Added here because WrapWords gives no line for an empty text, and the gap between
            // paragraphs would be lost.
            lines.emplace_back();
        } else {
            WrapWords(ui, paragraph, kDescriptionWidth, std::numeric_limits<std::size_t>::max(), lines);
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}
