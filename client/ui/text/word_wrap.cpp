#include "client/ui/text/word_wrap.h"

#include <limits>

#include "client/ui/text/bitmap_text_measure.h"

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
        if (!line.empty() && line_width + blank + word_width <= width) {
            line += ' ';
            line += word;
            line_width += blank + word_width;
            continue;
        }
        if (!line.empty()) {
            lines.push_back(std::move(line));
            ++added;
            if (added == max_lines) return;
        }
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
    const auto emit = [&](std::string&& done) {
        lines.push_back(std::move(done));
        return lines.size() >= rules.max_lines;
    };
    for (const char byte : text) {
        const bool follows_cr = after_cr;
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
        if (byte == ' ' && line.empty()) continue;
        line.push_back(byte);
        line_width += byte_width;
    }
    if (rules.keep_last_line || !line.empty()) lines.push_back(std::move(line));
}
