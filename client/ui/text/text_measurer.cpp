#include "client/ui/text/text_measurer.h"

#include <algorithm>
#include <limits>

#include "client/ui/state/ui_state.h"
#include "common/utf8.h"

namespace {

constexpr std::int32_t kFallbackPixelsPerByte = 5;
constexpr std::int32_t kCaretFontSize = 7;

}  // namespace

std::int32_t EstimateTextWidth(std::string_view text) {
    constexpr std::size_t kLimit = std::numeric_limits<std::int32_t>::max() / kFallbackPixelsPerByte;
    return static_cast<std::int32_t>(std::min(text.size(), kLimit)) * kFallbackPixelsPerByte;
}

std::int32_t MeasureInterfaceText(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular) {
    return ui.text_measurer ? ui.text_measurer(ui, text, pixel_size, regular) : EstimateTextWidth(text);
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
