/*
 * Measures a text through the function held in the interface state, or from its byte count while
 * none is set.
 */
#include "client/ui/text_measurer.h"

#include <algorithm>
#include <limits>

#include "client/ui/ui_state.h"

namespace {

constexpr std::int32_t kFallbackPixelsPerByte = 5;

}  // namespace

std::int32_t EstimateTextWidth(std::string_view text) {
    // Clamping the count first keeps the product in range: 2147483647 / 5 is 429496729, and five
    // times that is 2147483645.
    constexpr std::size_t kLimit = std::numeric_limits<std::int32_t>::max() / kFallbackPixelsPerByte;
    return static_cast<std::int32_t>(std::min(text.size(), kLimit)) * kFallbackPixelsPerByte;
}

std::int32_t MeasureInterfaceText(UiState& ui, std::string_view text, std::int32_t pixel_size, bool regular) {
    return ui.text_measurer ? ui.text_measurer(ui, text, pixel_size, regular) : EstimateTextWidth(text);
}
