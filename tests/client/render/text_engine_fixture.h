// An interface state whose text-engine fonts are deleted at the end of the test, and a stand-in rasteriser
// whose fonts a test describes.
#pragma once

#include <functional>
#include <memory>

#include "client/render/text_measure.h"
#include "client/render/text_rasteriser.h"
#include "client/ui/ui_state.h"

struct EngineUi {
    UiState ui;
    EngineUi() { InstallTextMeasurer(ui); }
    ~EngineUi() { ReleaseTextEngineFonts(ui.glyph_cache); }
    EngineUi(const EngineUi&) = delete;
    EngineUi& operator=(const EngineUi&) = delete;
};

// Fonts whose capital H the test chooses per character height (negative: it cannot be read; a null font when
// `makes` says no) and whose texts measure `per_character` pixels a character.
struct FakeRasteriser {
    std::function<std::int32_t(std::int32_t height)> capital = [](std::int32_t height) { return height; };
    std::function<bool(std::int32_t height)> makes = [](std::int32_t) { return true; };
    std::int32_t per_character = 6;
    int fonts_made = 0;

    FakeRasteriser() {
        SetTextRasteriserForTest([this](std::int32_t height, bool regular) -> std::unique_ptr<TextEngineFont> {
            if (!makes(height)) return nullptr;
            ++fonts_made;
            auto font = std::make_unique<TextEngineFont>();
            font->character_height = height;
            font->regular = regular;
            font->capital_h_height = capital(height);
            const std::int32_t per = per_character;
            font->measure = [per](std::u32string_view text) { return per * static_cast<std::int32_t>(text.size()); };
            return font;
        });
    }
    ~FakeRasteriser() { SetTextRasteriserForTest({}); }
    FakeRasteriser(const FakeRasteriser&) = delete;
    FakeRasteriser& operator=(const FakeRasteriser&) = delete;
};
