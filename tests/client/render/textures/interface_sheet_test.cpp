// A sheet of the sample install's interface pictures as the interface draws them: a dialog frame with its occluders
// outlined, bitmap-font texts, plain and disabled buttons, symbols and item icons in two dyes, written as a PNG for
// a person to look at (its path is printed). The test checks only that each piece drew something.
#include <gtest/gtest.h>

#include "client/render/interface_assets/interface_assets.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/text/bitmap_text.h"
#include "client/render/textures/interface_images.h"
#include "tests/support/render_kit.h"

namespace {

// Loads the interface assets into one shared state, then draws each kind of picture straight onto
// a software target and reads the pixels back. Loading has to come first because every later call
// looks its picture up in that state. The dialog covers x 10 to 323 and the other pieces start at
// x 340, so none overlaps it. Missing pictures stop the test through null checks, while two pixel
// probes on the captured sheet confirm that text and icons showed.
TEST(InterfaceSheet, DialogTextButtonsSymbolsAndIconsOfTheSampleInstall) {
    SoftwareRenderer target(704, 480);
    UiState ui;
    std::string error;
    ASSERT_TRUE(LoadInterfaceAssets(ui, SampleDataFolder(), error)) << error;
    SDL_Renderer* renderer = target.renderer;
    SDL_SetRenderDrawColor(renderer, 32, 32, 40, 255);
    SDL_RenderClear(renderer);

    const SDL_Rect dialog{10, 10, 314, 356};
    DrawInterfaceImage(ui, renderer, "DLGMERC1", 0, dialog);
    AddImageOcclusionRects(ui, "DLGMERC1", dialog);
    // The outlines below come from this list, so an empty one would leave the sheet without them
    // and nobody would notice.
    ASSERT_FALSE(ui.glyph_cache.occluders.empty());
    SDL_SetRenderDrawColor(renderer, 255, 60, 60, 255);
    for (const SDL_Rect& occluder : ui.glyph_cache.occluders) SDL_RenderDrawRect(renderer, &occluder);

    DrawBitmapText(ui, renderer, "Selamat datang di Tavri!", 340, 14, 0xFF9CDAF5u, true);
    DrawBitmapText(ui, renderer, "Pakai apa? [a-z]  Harga: 1250 emas", 340, 34, 0xFFFFFFFFu, false);
    // The top byte 0x80 halves the opacity, while the two texts above use 0xFF.
    DrawBitmapText(ui, renderer, "Setengah terang, dengan bayangan", 340, 54, 0x80FFFFFFu, true);

    for (int frame = 0; frame < 4; ++frame) {
        SDL_Texture* plain = GetInterfaceImageTexture(ui, renderer, "BUTT001", static_cast<std::uint64_t>(frame));
        SDL_Texture* disabled = GetButtonFrameTexture(ui, renderer, static_cast<std::uint64_t>(frame));
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(disabled, nullptr);
        // Columns are 88 apart for 72 wide buttons, so the fourth ends at 340 + 264 + 72 = 676,
        // inside the 704 wide target.
        const SDL_Rect top{340 + frame * 88, 84, 72, 16};
        const SDL_Rect bottom{340 + frame * 88, 106, 72, 16};
        SDL_RenderCopy(renderer, plain, nullptr, &top);
        SDL_RenderCopy(renderer, disabled, nullptr, &bottom);
    }
    for (int frame = 0; frame < 16; ++frame) {
        SDL_Texture* symbol = GetSymbolImageTexture(ui, renderer, "SYMBOLS", static_cast<std::uint64_t>(frame));
        ASSERT_NE(symbol, nullptr) << frame;
        int w = 0, h = 0;
        // Symbols are drawn at their own size, which only the texture knows here.
        SDL_QueryTexture(symbol, nullptr, nullptr, &w, &h);
        const SDL_Rect cell{340 + frame * 22, 134, w, h};
        SDL_RenderCopy(renderer, symbol, nullptr, &cell);
    }
    for (int dye = 0; dye < 2; ++dye) {
        for (int i = 0; i < 10; ++i) {
            IconPlacement placement;
            // Sprites 1, 8, 15 up to 64 are sampled, in dye 0 and then dye 3. The call also fills
            // the placement that sizes the cell below.
            SDL_Texture* icon = GetItemIconTexture(ui, renderer, static_cast<std::uint16_t>(1 + i * 7),
                                                   static_cast<std::uint8_t>(dye * 3), placement);
            ASSERT_NE(icon, nullptr) << i;
            const SDL_Rect cell{340 + i * 34, 160 + dye * 40, placement.width, placement.height};
            SDL_RenderCopy(renderer, icon, nullptr, &cell);
        }
    }
    ASSERT_NE(GetRgbaImageTexture(ui, renderer, "LOGIN_TITLE"), nullptr);
    const SDL_Rect page{340, 250, 352, 240};
    SDL_RenderCopy(renderer, GetRgbaImageTexture(ui, renderer, "LOGIN_TITLE"), nullptr, &page);

    const ArgbImage sheet = CapturePicture(target);
    WriteSheetPicture(sheet, "interface_sheet");
    // The text's first glyph and the first icon left marks on the background.
    const auto differs = [&](int x0, int y0, int w, int h) {
        // Pixels lie row by row, and 0xFF202028 is the opaque clear colour 32, 32, 40 set at the
        // start; the two must change together.
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                if (sheet.pixels[static_cast<std::size_t>(y) * sheet.width + x] != 0xFF202028u) return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(differs(340, 14, 200, 16));
    EXPECT_TRUE(differs(340, 160, 300, 32));
    // Textures belong to their renderer, so they are released while the target still exists.
    ReleaseUiTextures(ui);
}

}  // namespace
