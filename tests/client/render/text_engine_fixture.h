// An interface state whose text-engine fonts are deleted at the end of the test, and a stand-in rasteriser
// whose fonts a test describes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "client/render/text/text_draw.h"
#include "client/render/text/text_measure.h"
#include "client/render/text/text_rasteriser.h"
#include "client/ui/state/ui_state.h"
#include "tests/support/golden_picture.h"
#include "tests/support/software_renderer.h"

struct EngineUi {
    UiState ui;
    EngineUi() { InstallTextMeasurer(ui); }
    ~EngineUi() { ReleaseTextEngineFonts(ui.glyph_cache); }
    EngineUi(const EngineUi&) = delete;
    EngineUi& operator=(const EngineUi&) = delete;
};

// Fonts whose capital H the test chooses per character height (negative: it cannot be read; a null font when
// `makes` says no) and whose texts measure `per_character` pixels a character. Their ascent is the character
// height and their descent 3; they draw every character but the blank as a solid block `per_character` wide
// from the baseline up as many rows as the capital H has, so a drawn text is one bar that clips show plainly. They
// count what they measure.
struct FakeRasteriser {
    std::function<std::int32_t(std::int32_t height)> capital = [](std::int32_t height) { return height; };
    std::function<bool(std::int32_t height)> makes = [](std::int32_t) { return true; };
    std::int32_t per_character = 6;
    int fonts_made = 0;
    std::uint64_t measured = 0;  // characters the fonts' measuring functions were given, all calls together

    FakeRasteriser() {
        SetTextRasteriserForTest([this](std::int32_t height, bool regular) -> std::unique_ptr<TextEngineFont> {
            if (!makes(height)) return nullptr;
            ++fonts_made;
            auto font = std::make_unique<TextEngineFont>();
            font->character_height = height;
            font->regular = regular;
            font->capital_h_height = capital(height);
            font->ascent = height;
            font->height = height + 3;
            const std::int32_t per = per_character;
            font->measure = [this, per](std::u32string_view text) {
                measured += text.size();
                return per * static_cast<std::int32_t>(text.size());
            };
            font->draw = [per, ascent = font->ascent, rows = font->capital_h_height](
                             std::u32string_view text, std::int32_t left, std::int32_t top, const TextCanvas& canvas) {
                for (std::size_t index = 0; index < text.size(); ++index) {
                    if (text[index] == U' ') continue;
                    const std::int32_t from = left + per * static_cast<std::int32_t>(index);
                    for (std::int32_t y = top + ascent - rows; y < top + ascent; ++y) {
                        for (std::int32_t x = from; x < from + per; ++x) {
                            if (x >= 0 && y >= 0 && x < canvas.width && y < canvas.height) {
                                canvas.pixels[y * canvas.width + x] = kTextInk;
                            }
                        }
                    }
                }
            };
            return font;
        });
    }
    ~FakeRasteriser() { SetTextRasteriserForTest({}); }
    FakeRasteriser(const FakeRasteriser&) = delete;
    FakeRasteriser& operator=(const FakeRasteriser&) = delete;
};

// A text engine drawing into a software renderer cleared to an opaque background. The rendered texts are
// released before the renderer goes.
struct TextScene {
    static constexpr std::uint32_t kBackground = 0xFF202028u;  // ARGB
    SoftwareRenderer target;
    EngineUi engine;
    UiState& ui = engine.ui;

    explicit TextScene(int width = 128, int height = 64) : target(width, height) { Clear(); }
    ~TextScene() { ReleaseRenderedTexts(ui.glyph_cache); }
    TextScene(const TextScene&) = delete;
    TextScene& operator=(const TextScene&) = delete;

    SDL_Renderer* Renderer() const { return target.renderer; }
    void Clear() const {
        SDL_SetRenderDrawColor(target.renderer, 0x20, 0x20, 0x28, 0xFF);
        SDL_RenderClear(target.renderer);
    }
    ArgbImage Capture() const { return CapturePicture(target); }
};

// Where a picture differs from the scene's background: the box of those pixels (empty when none) and their count.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
    int count = 0;
    bool operator==(const InkBox&) const = default;
};

inline InkBox FindInk(const ArgbImage& picture, int from_x = 0, int to_x = -1) {
    InkBox box{1 << 30, 1 << 30, -1, -1, 0};
    const int width = static_cast<int>(picture.width);
    if (to_x < 0) to_x = width;
    for (int y = 0; y < static_cast<int>(picture.height); ++y) {
        for (int x = from_x; x < to_x; ++x) {
            if (picture.pixels[static_cast<std::size_t>(y) * picture.width + x] == TextScene::kBackground) continue;
            box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1), std::max(box.bottom, y + 1),
                   box.count + 1};
        }
    }
    return box.count == 0 ? InkBox{} : box;
}
