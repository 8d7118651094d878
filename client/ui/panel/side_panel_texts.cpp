/*
 * Fits side panel texts to pixel widths of the bitmap font by cutting, dotting or wrapping them.
 * Spell names and item names are both shortened through DropUntilFits, which takes whole
 * characters off the end. RebuildDurationText drops ended durations, then formats the others into
 * the own equipment text, which it replaces whole. Item names and profile lines are returned to
 * the caller and leave the interface state alone.
 */
#include "client/ui/panel/side_panel_texts.h"

#include <string>
#include <utility>

#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "common/utf8.h"

namespace {

constexpr std::string_view kDots = "...";
constexpr std::size_t kDotsBytes = 3;

// The bitmap font's widths add up byte by byte, so a text being cut is measured once and each dropped character
// is subtracted, never the whole text again.
std::int64_t Width(const UiState& ui, std::string_view text) {
    return MeasureBitmapText(ui, text);
}

// Drops whole characters from the end of `text` while it is not empty and `width` (the width of the text plus a
// fixed part) exceeds `limit`.
void DropUntilFits(const UiState& ui, std::string& text, std::int64_t width, std::int64_t limit) {
    while (!text.empty() && width > limit) {
        const std::size_t start = Utf8PreviousBoundary(text, text.size());
        // Measured before the resize, because the view reads the bytes that the resize removes.
        width -= Width(ui, std::string_view(text).substr(start));
        text.resize(start);
    }
}

void TrimTrailingBlanks(std::string& text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
}

}  // namespace

std::string FormatDurationLine(const UiState& ui, const SpellDuration& duration, std::uint64_t now) {
    // The subtraction is unsigned, so an end already passed must give 0 here or it would wrap
    // round to a huge number.
    const std::uint64_t left = duration.end_tick > now ? duration.end_tick - now : 0;
    // Adding 999 rounds up: 1500 ms left gives 2499 / 1000 = 2, and 2000 ms stays 2.
    const std::string suffix = " " + std::to_string((left + 999) / 1000) + "s";
    std::string name = duration.name;
    DropUntilFits(ui, name, Width(ui, name) + Width(ui, suffix), kDurationLineWidth);
    if (name.size() < duration.name.size() && name.size() > kDotsBytes) {
        // Steps back until at least 3 bytes are covered: a name cut to "Perisai" gets cut = 4 and
        // becomes "Peri...". The size test above makes sure the loop ends inside the name.
        std::size_t cut = name.size();
        while (name.size() - cut < kDotsBytes) cut = Utf8PreviousBoundary(name, cut);
        name.resize(cut);
        name += kDots;
    }
    return name + suffix;
}

void RebuildDurationText(UiState& ui, std::uint64_t now) {
    // Must come first and with the same `now`, otherwise an ended spell would get a "0s" line.
    RemoveExpiredDurations(ui, now);
    ui.own_equipment_text.clear();
    for (const SpellDuration& duration : ui.spell_durations) {
        // The line feed goes between entries, since one after the last would add an empty line to
        // the equipment text box.
        if (!ui.own_equipment_text.empty()) ui.own_equipment_text += '\n';
        ui.own_equipment_text += FormatDurationLine(ui, duration, now);
    }
}

std::string ShortenItemName(const UiState& ui, std::string_view name, std::int32_t available) {
    const std::int64_t full = Width(ui, name);
    if (full <= available) return std::string(name);
    std::string_view suffix;
    if (!name.empty() && (name.back() == ')' || name.back() == ']')) {
        const std::size_t open = name.rfind(name.back() == ')' ? '(' : '[');
        // In "Pedang Api (+3)" the bracket is at 11 and the blank at 10, which leaves "Pedang Api"
        // and "(+3)". A bracket without a blank before it is cut like the rest of the name.
        if (open != std::string_view::npos && open >= 1 && name[open - 1] == ' ') {
            suffix = name.substr(open);
            name = name.substr(0, open - 1);
        }
    }
    std::string kept(name);
    DropUntilFits(ui, kept, Width(ui, kept) + Width(ui, kDots) + Width(ui, suffix), available);
    TrimTrailingBlanks(kept);
    kept += kDots;
    kept += suffix;
    return kept;
}

std::vector<std::string> WrapProfileText(const UiState& ui, std::string_view text, std::size_t max_lines) {
    std::vector<std::string> lines;
    const auto finish = [&lines](std::string line) {
        TrimTrailingBlanks(line);
        lines.push_back(std::move(line));
    };
    std::string line;
    std::int64_t width = 0;
    for (std::size_t at = 0; at < text.size() && lines.size() < max_lines; ++at) {
        const char byte = text[at];
        if (byte == '\r') continue;
        if (byte == '\n') {
            finish(std::exchange(line, {}));
            width = 0;
            continue;
        }
        line += byte;
        width += Width(ui, std::string_view(&byte, 1));
        if (width <= kProfileLineWidth) continue;
        // Only the part after the blank is carried on and measured again; when the blank itself
        // overflowed, the next line starts empty.
        const std::size_t blank = line.rfind(' ');
        if (blank != std::string::npos) {
            std::string rest = line.substr(blank + 1);
            line.resize(blank);
            finish(std::move(line));
            line = std::move(rest);
            width = Width(ui, line);
        } else if (line.size() >= 2) {
            // Bytes of 0x80 and above measure nothing, so the byte that overflows is always a whole character.
            std::string rest(1, line.back());
            line.pop_back();
            finish(std::move(line));
            line = std::move(rest);
            width = Width(ui, line);
        }
    }
    // A text ending in a line feed leaves `line` empty here and gets no extra line. The count is
    // tested again because the loop may have stopped at `max_lines` with a carried rest.
    if (!line.empty() && lines.size() < max_lines) finish(std::move(line));
    return lines;
}
