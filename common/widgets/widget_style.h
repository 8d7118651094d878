// Colours and sizes that every widget of the kit shares, so that the patcher and the installer look alike.
#pragma once

#include <cstdint>

namespace widgets {

struct Color {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
};

inline constexpr Color kWindowColor{255, 255, 255};
inline constexpr Color kTextColor{0, 0, 0};
inline constexpr Color kPanelColor{240, 240, 240};
inline constexpr Color kBorderColor{188, 188, 188};
inline constexpr Color kProgressTrackColor{230, 230, 230};
inline constexpr Color kProgressFillColor{6, 176, 37};
inline constexpr Color kButtonColor{225, 225, 225};
inline constexpr Color kButtonHoverColor{229, 241, 251};
inline constexpr Color kButtonPressedColor{204, 228, 247};
inline constexpr Color kButtonBorderColor{173, 173, 173};
inline constexpr Color kFocusBorderColor{0, 120, 215};
inline constexpr Color kSelectionColor{0, 120, 215};
inline constexpr Color kSelectedTextColor{255, 255, 255};

// Pixel height of the kit's ordinary text.
inline constexpr int kTextPixelHeight = 13;

}  // namespace widgets
