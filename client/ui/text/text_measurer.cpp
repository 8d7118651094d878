#include "client/ui/text/text_measurer.h"

#include <algorithm>
#include <limits>

#include "client/ui/state/ui_state.h"
#include "common/utf8.h"

namespace {

constexpr std::int32_t kFallbackPixelsPerByte = 5;
constexpr std::int32_t kCaretFontSize = 7;
constexpr std::size_t kFirstFitProbe = 16;  // bytes; a line of the notice log holds a few dozen

}  // namespace

std::int32_t EstimateTextWidth(std::string_view text) {
    constexpr std::size_t kLimit = std::numeric_limits<std::int32_t>::max() / kFallbackPixelsPerByte;
    return static_cast<std::int32_t>(std::min(text.size(), kLimit)) * kFallbackPixelsPerByte;
}

std::int32_t MeasureInterfaceText(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular) {
    return ui.text_measurer ? ui.text_measurer(ui, text, pixel_size, regular) : EstimateTextWidth(text);
}

std::size_t FitInterfaceText(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular,
                             std::int32_t max_width) {
    if (ui.text_fitter) return ui.text_fitter(ui, text, pixel_size, regular, max_width);
    const auto fits = [&](std::size_t length) {
        return MeasureInterfaceText(ui, text.substr(0, length), pixel_size, regular) <= max_width;
    };
    std::size_t good = 0;           // a length on a character boundary that fits (none: 0)
    std::size_t bad = text.size();  // a length that does not, once one is found
    for (std::size_t reach = kFirstFitProbe;; reach *= 2) {
        std::size_t probe = Utf8PrefixLength(text, reach);
        if (probe <= good) probe = Utf8NextBoundary(text, good);
        if (!fits(probe)) {
            bad = probe;
            break;
        }
        good = probe;
        if (good == text.size()) return good;
    }
    while (true) {
        const std::size_t middle = Utf8PrefixLength(text, good + (bad - good) / 2);
        const std::size_t candidate = middle > good ? middle : Utf8NextBoundary(text, good);
        if (candidate >= bad) return good;
        if (fits(candidate)) {
            good = candidate;
        } else {
            bad = candidate;
        }
    }
}

std::size_t UiTextIndexAtX(UiState& ui, std::string_view text, std::int32_t x) {
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t next = Utf8NextBoundary(text, at);
        const std::int32_t before = MeasureInterfaceText(ui, text.substr(0, at), kCaretFontSize, false);
        const std::int32_t after = MeasureInterfaceText(ui, text.substr(0, next), kCaretFontSize, false);
        if (x < (before + after) / 2) return at;
        at = next;
    }
    return text.size();
}
