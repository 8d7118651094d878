// Stand-in image sets for drawing tests: every frame a flat colour (or indices a function gives), so that a probed
// pixel tells which picture, and which frame of it, landed there.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "client/ui/state/ui_state.h"
#include "tests/support/render_kit.h"

// Installs a set whose frames are pictures of the given sizes at the top left of one canvas as large as the largest;
// `index` gives the palette index of every pixel of a frame.
inline void InstallSet(UiState& ui, const char* name, const std::vector<std::pair<int, int>>& sizes,
                       const std::function<std::uint8_t(std::size_t frame, int x, int y)>& index) {
    KitSprites sprites;
    for (const auto& [w, h] : sizes) {
        sprites.canvas_width = std::max(sprites.canvas_width, static_cast<std::uint16_t>(w));
        sprites.canvas_height = std::max(sprites.canvas_height, static_cast<std::uint16_t>(h));
    }
    for (std::size_t f = 0; f < sizes.size(); ++f) {
        const auto [w, h] = sizes[f];
        KitFrame frame{0, 0, static_cast<std::uint16_t>(w), static_cast<std::uint16_t>(h), 0, {}};
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) frame.indices.push_back(index(f, x, y));
        }
        sprites.frames.push_back(std::move(frame));
    }
    SpriteBank bank;
    std::string error;
    ASSERT_TRUE(MakeKitBank(sprites, bank, error)) << error;
    ui.image_cache.image_sets[name].bank = std::move(bank);
}

// `count` frames of one size, frame f flat index 48 + f.
inline void InstallFlatSet(UiState& ui, const char* name, std::size_t count, int w, int h) {
    InstallSet(ui, name, std::vector<std::pair<int, int>>(count, {w, h}),
               [](std::size_t f, int, int) { return static_cast<std::uint8_t>(48 + f); });
}

inline std::uint32_t Flat(std::size_t frame) {
    return KitColour(0, static_cast<std::uint8_t>(48 + frame));
}
