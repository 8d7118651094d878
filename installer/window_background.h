// The installer window's background: the title picture stretched over the whole window, then the framed panel
// cut from the picture and laid over the lower middle as a nine-slice, so that the frame's corners keep their
// size while its borders and middle stretch.
#pragma once

#include <cstdint>
#include <vector>

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // red, green, blue, alpha
};

inline constexpr int kInstallerWindowWidth = 800;
inline constexpr int kInstallerWindowHeight = 546;

// Panel edges in the window: columns 24, 38, 762, 776 and rows 247, 262, 523, 537.
inline constexpr int kPanelColumns[4] = {24, 38, 762, 776};
inline constexpr int kPanelRows[4] = {247, 262, 523, 537};

// The picture at its own size.
RgbaPicture MakeTitlePicture();

// The window's background, width x height, from `picture`; nearest-neighbour stretching throughout.
RgbaPicture ComposeInstallerBackground(const RgbaPicture& picture, int width = kInstallerWindowWidth,
                                       int height = kInstallerWindowHeight);
