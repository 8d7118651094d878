#include "client/ui/panel/character_text_boxes.h"

#include <algorithm>
#include <string_view>
#include <utility>

#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "client/ui/text/text_measurer.h"
#include "common/nearest.h"
#include "common/settings_text.h"
#include "common/utf8.h"

namespace {

constexpr std::int32_t kLegendFontSize = 7;
constexpr std::int32_t kFirstLegendLineWidth = 121;
constexpr std::int32_t kLegendLineWidth = 137;

std::uint64_t LargestTop(std::size_t lines, std::size_t shown) {
    return lines > shown ? lines - shown : 0;
}

// top + n, not below 0 and not beyond `largest`; a top already beyond it only moves down to it.
std::uint64_t MovedTop(std::uint64_t top, std::int32_t n, std::uint64_t largest) {
    if (n < 0) {
        const auto up = static_cast<std::uint64_t>(-static_cast<std::int64_t>(n));
        return top > up ? top - up : 0;
    }
    const auto down = static_cast<std::uint64_t>(n);
    return top > largest || largest - top < down ? largest : top + down;
}

// A thumb `travel` pixels long, where the top line's share of the largest is rounded to the nearest pixel.
SDL_Rect RoundedThumb(std::int32_t top_y, std::int32_t travel, std::uint64_t top, std::uint64_t largest) {
    std::int32_t y = top_y;
    if (largest != 0) {
        const double share = static_cast<double>(std::min(top, largest)) / static_cast<double>(largest);
        y += Nearest(share * travel);
    }
    return SDL_Rect{kTextBoxThumbX, y, kTextBoxThumbSize, kTextBoxThumbSize};
}

const std::string& ShownEquipmentText(const UiState& ui) {
    return ui.profile_is_other ? ui.profile_equipment_text : ui.own_equipment_text;
}

const std::vector<LegendEntry>& ShownLegendEntries(const UiState& ui) {
    return ui.profile_is_other ? ui.profile_legends : ui.own_legends;
}

// Wraps one piece of the equipment text (no line feeds, no carriage returns) into `lines`.
void WrapEquipmentPiece(const UiState& ui, std::string_view piece, std::vector<std::string>& lines) {
    while (piece.size() >= 2 && MeasureBitmapText(ui, piece) >= kEquipmentLineWidth) {
        // The longest start that fits, at least one byte; the bitmap font's widths simply add up byte by byte.
        std::size_t fits = 1;
        std::int32_t width = MeasureBitmapByte(ui, piece[0]);
        while (fits < piece.size()) {
            const std::int32_t wider = width + MeasureBitmapByte(ui, piece[fits]);
            if (wider >= kEquipmentLineWidth) break;
            width = wider;
            ++fits;
        }
        // Break after the last space up to the byte just past the fitting start, unless that space leads the piece.
        const std::size_t space = piece.substr(0, std::min(fits + 1, piece.size())).rfind(' ');
        if (space != std::string_view::npos && space >= 1) fits = space;
        lines.emplace_back(piece.substr(0, fits));
        piece.remove_prefix(fits);
        while (!piece.empty() && piece.front() == ' ') piece.remove_prefix(1);
    }
    lines.emplace_back(piece);
}

// Wraps one line of a legend entry (no line feeds, no carriage returns): each display line is the longest run that
// fits, cut after its last space (the character that no longer fits counts) or else before that character; a
// character too wide for any line stands alone. One fitting a line, so a legend costs in proportion to its text.
void AppendLegendParagraph(UiState& ui, const LegendEntry& entry, std::string_view rest, bool& first,
                           std::vector<LegendLine>& lines, std::string& line) {
    for (;;) {
        const std::int32_t limit = first ? kFirstLegendLineWidth : kLegendLineWidth;
        const std::size_t fits = FitInterfaceText(ui, rest, kLegendFontSize, true, limit);
        if (fits == rest.size()) break;
        const std::size_t grown = Utf8NextBoundary(rest, fits);  // the line with the character that does not fit
        const std::size_t space = rest.substr(0, grown).rfind(' ');
        std::size_t cut = space != std::string_view::npos ? space : fits;
        std::size_t next = space != std::string_view::npos ? space + 1 : fits;
        if (cut == 0 && space == std::string_view::npos) {
            if (grown == rest.size()) break;
            cut = grown;
            next = rest[grown] == ' ' ? grown + 1 : grown;
        }
        PushLegendLine(lines, entry, first, std::string(rest.substr(0, cut)));
        rest.remove_prefix(next);
    }
    line.assign(rest);
}

// The display lines of one legend entry, cut by whole characters. A line feed ends a line; a carriage return is
// left out.
void AppendLegendEntryLines(UiState& ui, const LegendEntry& entry, std::vector<LegendLine>& lines) {
    bool first = true;
    std::string line;
    std::string paragraph;
    const std::string& text = entry.text;
    for (std::size_t at = 0; at <= text.size();) {
        const std::size_t next = Utf8NextBoundary(text, at);
        if (at == text.size() || text[at] == '\n') {
            AppendLegendParagraph(ui, entry, paragraph, first, lines, line);
            paragraph.clear();
            if (at == text.size()) break;
            PushLegendLine(lines, entry, first, std::exchange(line, {}));
        } else if (text[at] != '\r') {
            paragraph.append(text, at, next - at);
        }
        at = next;
    }
    // An empty entry still takes its first line; a text ending in a line feed adds none.
    if (!line.empty() || first) PushLegendLine(lines, entry, first, std::move(line));
}

}  // namespace

std::vector<std::string_view> SplitStatusTextLines(const UiState& ui) {
    std::vector<std::string_view> lines = SplitLines(ui.status_text);
    for (std::string_view& line : lines) {
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    }
    return lines;
}

std::uint64_t GetStatusTextMaxTop(const UiState& ui) {
    return LargestTop(SplitStatusTextLines(ui).size(), kStatusTextScrolledLines);
}

void ScrollStatusText(UiState& ui, std::int32_t n) {
    const std::uint64_t largest = GetStatusTextMaxTop(ui);
    ui.status_text_top_line = std::min(MovedTop(ui.status_text_top_line, n, largest), largest);
}

SDL_Rect GetStatusTextThumbRect(const UiState& ui) {
    const std::uint64_t largest = GetStatusTextMaxTop(ui);
    std::int32_t y = kStatusThumbTop;
    if (largest != 0) {
        const std::uint64_t top = std::min(ui.status_text_top_line, largest);
        y += static_cast<std::int32_t>(top * kStatusThumbTravel / largest);
    }
    return SDL_Rect{kTextBoxThumbX, y, kTextBoxThumbSize, kTextBoxThumbSize};
}

std::vector<std::string> BuildEquipmentTextLines(const UiState& ui) {
    std::vector<std::string> lines;
    const std::string& source = ShownEquipmentText(ui);
    if (source.empty()) return lines;
    std::string piece;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = std::min(source.find('\n', start), source.size());
        piece.assign(source, start, end - start);
        std::erase(piece, '\r');
        WrapEquipmentPiece(ui, piece, lines);
        if (end == source.size()) break;
        start = end + 1;
    }
    return lines;
}

std::uint64_t GetEquipmentTextMaxTop(const UiState& ui) {
    return LargestTop(BuildEquipmentTextLines(ui).size(), kEquipmentTextLines);
}

void ScrollEquipmentText(UiState& ui, std::int32_t n) {
    if (n == 0) return;
    ui.equipment_text_top_line = MovedTop(ui.equipment_text_top_line, n, GetEquipmentTextMaxTop(ui));
}

SDL_Rect GetEquipmentTextThumbRect(const UiState& ui) {
    return RoundedThumb(kEquipmentThumbTop, kEquipmentThumbTravel, ui.equipment_text_top_line,
                        GetEquipmentTextMaxTop(ui));
}

const std::vector<LegendLine>& BuildLegendLines(UiState& ui) {
    const float scale = ui.glyph_cache.ui_scale;
    if (!ui.legend_lines_dirty && scale == ui.legend_lines_scale && ui.profile_is_other == ui.legend_lines_other) {
        return ui.legend_lines;
    }
    std::vector<LegendLine> lines;
    for (const LegendEntry& entry : ShownLegendEntries(ui)) AppendLegendEntryLines(ui, entry, lines);
    ui.legend_lines = std::move(lines);
    ui.legend_lines_dirty = false;
    ui.legend_lines_scale = scale;
    ui.legend_lines_other = ui.profile_is_other;
    return ui.legend_lines;
}

void PushLegendLine(std::vector<LegendLine>& lines, const LegendEntry& entry, bool& first, std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    lines.push_back(LegendLine{entry.symbol, entry.colour_index, first, std::move(text)});
    first = false;
}

std::uint64_t GetLegendMaxTop(UiState& ui) {
    return LargestTop(BuildLegendLines(ui).size(), kLegendLines);
}

void ScrollLegendList(UiState& ui, std::int32_t n) {
    if (n == 0) return;
    ui.legend_top_line = MovedTop(ui.legend_top_line, n, GetLegendMaxTop(ui));
}

SDL_Rect GetLegendThumbRect(UiState& ui) {
    return RoundedThumb(kLegendThumbTop, kLegendThumbTravel, ui.legend_top_line, GetLegendMaxTop(ui));
}
