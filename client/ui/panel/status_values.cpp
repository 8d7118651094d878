/*
 * Stores the player's status numbers and recomputes both bar ratios after each change, so maxima
 * and current values may arrive in either order.
 */
#include "client/ui/panel/status_values.h"

#include <algorithm>

#include "client/ui/state/ui_state.h"

namespace {

double BarRatio(std::uint64_t value, std::uint64_t maximum) {
    if (maximum == 0) return 0.0;
    // Converted before dividing, since integers would give 0 for 50 of 200 instead of 0.25.
    return std::min(static_cast<double>(value) / static_cast<double>(maximum), 1.0);
}

void RecomputeRatios(UiState& ui) {
    ui.vita_ratio = BarRatio(ui.vita, ui.vita_max);
    ui.magic_ratio = BarRatio(ui.magic, ui.magic_max);
}

}  // namespace

void SetStatusAttributes(UiState& ui, std::uint8_t level, std::uint8_t attribute_2, std::uint8_t attribute_3,
                         std::uint8_t attribute_4, std::uint64_t vita_max, std::uint64_t magic_max) {
    ui.level = level;
    ui.attribute_2 = attribute_2;
    ui.attribute_3 = attribute_3;
    ui.attribute_4 = attribute_4;
    ui.vita_max = std::max<std::uint64_t>(vita_max, 1);
    ui.magic_max = std::max<std::uint64_t>(magic_max, 1);
    RecomputeRatios(ui);
}

// A value above its maximum is stored as given; only the ratio is capped.
void SetVitaMagic(UiState& ui, std::uint64_t vita, std::uint64_t magic) {
    ui.vita = vita;
    ui.magic = magic;
    RecomputeRatios(ui);
}
