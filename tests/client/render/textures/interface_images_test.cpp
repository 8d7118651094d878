/*
 * Checks how pictures of the interface become cached textures: plain, symbol and button frames,
 * page pictures, item icons, and the opaque rectangles that hide text. A fixture fills the UI
 * state with small generated banks, a 64 x 64 software renderer and a clock that the tests set by
 * hand. The tests ask for a texture, read its pixels back over magenta, and then look into the
 * caches to see what was stored. The last one fills the caches and releases them twice.
 */
#include "client/render/textures/interface_images.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "client/render/interface_assets/ui_textures.h"
#include "client/render/text/bitmap_text.h"
#include "client/ui/state/ui_clock.h"
#include "tests/support/bitmap_font_file.h"
#include "tests/support/render_kit.h"

namespace {

constexpr std::uint32_t kMagenta = 0xFFFF00FFu;  // the background: where a texture is transparent

// Index 50 white and 51 black in palette 0 of the kit's banks, for the button recolouring.
constexpr std::uint8_t kWhiteIndex = 50;
constexpr std::uint8_t kBlackIndex = 51;

// A 6 x 6 opaque square with a 2 x 2 hole at (2, 2).
KitFrame SquareWithHole() {
    // All 36 pixels start as index 48. The loop sets 14, 15, 20 and 21, which are rows and columns
    // 2 and 3, to index 0, which is transparent.
    KitFrame frame{0, 0, 6, 6, 0, std::vector<std::uint8_t>(36, 48)};
    for (int y = 2; y < 4; ++y) {
        for (int x = 2; x < 4; ++x) frame.indices[static_cast<std::size_t>(y * 6 + x)] = 0;
    }
    return frame;
}

// The renderer is a member, so it outlives the destructor's body, and the textures can be released
// there before it goes.
struct InterfaceImagesFixture : ::testing::Test {
    SoftwareRenderer target{64, 64};
    UiState ui;
    std::uint64_t now = 0;

    InterfaceImagesFixture() {
        // The clock reads this fixture's now through a captured pointer, so the destructor has to
        // take it out again before the fixture is gone.
        SetUiClockForTest([this] { return now; });
        // A 16 x 16 canvas: frame 0 a 6 x 5 block at (4, 4), frame 1 the whole canvas.
        KitSprites framed;
        framed.canvas_width = 16;
        framed.canvas_height = 16;
        framed.frames = {{4, 4, 6, 5, 48, {}}, {0, 0, 16, 16, 49, {}}};
        AddSet("ITEMINV", framed);
        AddSet("MAIL", framed);

        KitSprites symbols;
        symbols.canvas_width = 8;
        symbols.canvas_height = 8;
        // One row of two pixels, index 1 and index 48. The same frame goes into two sets, so a
        // different result can come only from the set's name.
        symbols.frames = {{0, 0, 2, 1, 0, {1, 48}}};
        AddSet("SYMBOLS", symbols);
        AddSet("ICON", symbols);

        KitSprites buttons;
        buttons.frames = {{0, 0, 3, 1, 0, {kWhiteIndex, kBlackIndex, 0}}};
        // The reference points into the stored bank, so the two colours must be set before a test
        // asks for the first button texture.
        Palette& palette = AddSet("BUTT001", buttons).palettes[0];
        palette.colors[kWhiteIndex] = {255, 255, 255, 255};
        palette.colors[kBlackIndex] = {0, 0, 0, 255};

        KitSprites dialog;
        dialog.frames = {SquareWithHole()};
        AddSet("DLGMSG1", dialog);

        // Icon 0 with palette 0 (no cycling), icon 1 with palette 1, whose four indices 48..51 cycle.
        KitSprites icons;
        // Icon 0 lies at (2, 3), so that its offsets can be told apart from zero and from each
        // other.
        icons.frames = {{2, 3, 4, 4, 48, {}}, {0, 0, 2, 2, 48, {}}};
        icons.palettes = 2;
        icons.ranges = {{}, {{48, 51}}};
        // Entry i is the palette of icon i.
        icons.frame_palettes = {0, 1};
        std::string error;
        EXPECT_TRUE(MakeKitBank(icons, ui.image_cache.item_bank, error)) << error;
    }
    ~InterfaceImagesFixture() override {
        ReleaseUiTextures(ui);
        SetUiClockForTest({});
    }

    // Creates the table entry for the name if there is none yet, and returns the bank inside it so
    // that the caller can still change it.
    SpriteBank& AddSet(const std::string& name, const KitSprites& sprites) {
        SpriteBank& bank = ui.image_cache.image_sets[name].bank;
        std::string error;
        EXPECT_TRUE(MakeKitBank(sprites, bank, error)) << error;
        return bank;
    }

    // The texture's pixels as drawn over magenta at its own size.
    ArgbImage Pixels(SDL_Texture* texture) const {
        // The picture is read back from the 64 x 64 target, so the texture must not be larger than
        // that.
        int w = 0, h = 0;
        SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
        SDL_SetRenderDrawColor(target.renderer, 255, 0, 255, 255);
        SDL_RenderClear(target.renderer);
        const SDL_Rect whole{0, 0, w, h};
        SDL_RenderCopy(target.renderer, texture, nullptr, &whole);
        const ArgbImage all = CapturePicture(target);
        ArgbImage out;
        out.width = static_cast<std::uint32_t>(w);
        out.height = static_cast<std::uint32_t>(h);
        for (int y = 0; y < h; ++y) {
            // A row of the capture is as wide as the target, not as the texture, so the row offset
            // uses all.width.
            for (int x = 0; x < w; ++x) out.pixels.push_back(all.pixels[static_cast<std::size_t>(y) * all.width + x]);
        }
        return out;
    }
};

// Width and height start at 0, so a texture that cannot be queried counts as 0 x 0.
SDL_Point Size(SDL_Texture* texture) {
    SDL_Point size{0, 0};
    SDL_QueryTexture(texture, nullptr, nullptr, &size.x, &size.y);
    return size;
}

TEST_F(InterfaceImagesFixture, PlainFramesAreMadeOnceAndOnlyMailAndParcelAreCropped) {
    SDL_Texture* placed = GetInterfaceImageTexture(ui, target.renderer, "ITEMINV", 0);
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(GetInterfaceImageTexture(ui, target.renderer, "ITEMINV", 0), placed);
    EXPECT_EQ(Size(placed).x, 16) << "on the file's canvas";
    const ArgbImage pixels = Pixels(placed);
    // Pixel (4, 4) is the block's top left corner. Pixel (0, 0) lies on the canvas outside the
    // block and stays clear.
    EXPECT_EQ(pixels.pixels[4 * 16 + 4], KitColour(0, 48));
    EXPECT_EQ(pixels.pixels[0], kMagenta);

    SDL_Texture* mail = GetInterfaceImageTexture(ui, target.renderer, "MAIL", 0);
    ASSERT_NE(mail, nullptr);
    // The set has the same frames as ITEMINV, but here the 16 x 16 canvas is cut down to the 6 x 5
    // block.
    EXPECT_EQ(Size(mail).x, 6);
    EXPECT_EQ(Size(mail).y, 5);

    // A frame equal to the count, or a set not in the table: none, and nothing stored.
    EXPECT_EQ(GetInterfaceImageTexture(ui, target.renderer, "ITEMINV", 2), nullptr);
    // Set names are matched with their case, and a failed lookup must not add an entry under the
    // wrong name.
    EXPECT_EQ(GetInterfaceImageTexture(ui, target.renderer, "itemInv", 0), nullptr);
    EXPECT_EQ(ui.image_cache.image_sets.at("ITEMINV").frame_textures.size(), 1u);
    EXPECT_EQ(ui.image_cache.image_sets.count("itemInv"), 0u);

    SDL_SetRenderDrawColor(target.renderer, 255, 0, 255, 255);
    SDL_RenderClear(target.renderer);
    // The rectangle covers 10 to 17 both ways, so (17, 17) is its last pixel and (18, 18) the
    // first one outside.
    DrawInterfaceImage(ui, target.renderer, "ITEMINV", 1, {10, 10, 8, 8});
    DrawInterfaceImage(ui, target.renderer, "NOPE", 1, {30, 30, 8, 8});
    const ArgbImage drawn = CapturePicture(target);
    EXPECT_EQ(drawn.pixels[17 * 64 + 17], KitColour(0, 49));
    EXPECT_EQ(drawn.pixels[18 * 64 + 18], kMagenta);
    EXPECT_EQ(drawn.pixels[31 * 64 + 31], kMagenta);
}

TEST_F(InterfaceImagesFixture, AnOpaquePictureIsCopiedWhileOneWithSeeThroughPixelsStillBlends) {
    SDL_Texture* framed = GetInterfaceImageTexture(ui, target.renderer, "ITEMINV", 0);  // a block on a clear canvas
    SDL_Texture* whole = GetInterfaceImageTexture(ui, target.renderer, "ITEMINV", 1);
    ASSERT_NE(framed, nullptr);
    ASSERT_NE(whole, nullptr);
    SDL_BlendMode mode{};
    SDL_GetTextureBlendMode(framed, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_BLEND);
    // Frame 1 fills its canvas with opaque pixels, so it can be copied without blending. Frame 0
    // needs blending for the clear canvas around its block.
    SDL_GetTextureBlendMode(whole, &mode);
    EXPECT_EQ(mode, SDL_BLENDMODE_NONE);
    // Drawn at twice their size, as the HD pass draws them: the clear canvas still shows what lies under it.
    SDL_SetRenderDrawColor(target.renderer, 255, 0, 255, 255);
    SDL_RenderClear(target.renderer);
    DrawInterfaceImage(ui, target.renderer, "ITEMINV", 0, {0, 0, 32, 32});
    DrawInterfaceImage(ui, target.renderer, "ITEMINV", 1, {32, 32, 32, 32});
    const ArgbImage drawn = CapturePicture(target);
    // At twice the size, target pixel (2, 2) comes from canvas pixel (1, 1), which is clear, and
    // (9, 9) from (4, 4), the first pixel of the block.
    EXPECT_EQ(drawn.pixels[2 * 64 + 2], kMagenta);
    EXPECT_EQ(drawn.pixels[9 * 64 + 9], KitColour(0, 48));
    EXPECT_EQ(drawn.pixels[33 * 64 + 33], KitColour(0, 49));
    EXPECT_EQ(drawn.pixels[63 * 64 + 63], KitColour(0, 49));
}

TEST_F(InterfaceImagesFixture, SymbolRuleMakesIndexOneTransparentOnlyForSymbols) {
    SDL_Texture* symbol = GetSymbolImageTexture(ui, target.renderer, "SYMBOLS", 0);
    // Both textures come from the same frame but live in separate caches. In a shared one,
    // whichever was asked for first would also answer the other request.
    SDL_Texture* plain = GetInterfaceImageTexture(ui, target.renderer, "SYMBOLS", 0);
    ASSERT_NE(symbol, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_NE(symbol, plain);
    EXPECT_EQ(Size(symbol).x, 2) << "cropped";
    EXPECT_EQ(Size(plain).x, 8);
    // Index 1 is see-through but still takes up its column: the crop follows the frame's rectangle
    // of 2 x 1, not its visible pixels.
    EXPECT_EQ(Pixels(symbol).pixels, (std::vector<std::uint32_t>{kMagenta, KitColour(0, 48)}));
    EXPECT_EQ(Pixels(plain).pixels[0], KitColour(0, 1));
    EXPECT_EQ(GetSymbolImageTexture(ui, target.renderer, "SYMBOLS", 0), symbol);

    // Another set under the symbol rule is decoded as stored.
    SDL_Texture* other = GetSymbolImageTexture(ui, target.renderer, "ICON", 0);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(Size(other).x, 8);
    EXPECT_EQ(Pixels(other).pixels[0], KitColour(0, 1));

    // The bank has one frame, so 1 is out of range, and the refusal adds nothing to the cache.
    EXPECT_EQ(GetSymbolImageTexture(ui, target.renderer, "SYMBOLS", 1), nullptr);
    EXPECT_EQ(ui.image_cache.image_sets.at("SYMBOLS").symbol_textures.size(), 1u);
}

TEST_F(InterfaceImagesFixture, ButtonFramesTakeTheWarmMonochrome) {
    SDL_Texture* button = GetButtonFrameTexture(ui, target.renderer, 0);
    ASSERT_NE(button, nullptr);
    // White becomes 0xFFF5F5 and black 0xAA9191, so red is squeezed into 170 to 255 and green and
    // blue into 145 to 245. The transparent pixel is not recoloured.
    EXPECT_EQ(Pixels(button).pixels, (std::vector<std::uint32_t>{0xFFFFF5F5u, 0xFFAA9191u, kMagenta}));
    EXPECT_EQ(GetButtonFrameTexture(ui, target.renderer, 0), button);
    EXPECT_NE(GetInterfaceImageTexture(ui, target.renderer, "BUTT001", 0), button) << "kept apart from plain frames";
    EXPECT_EQ(GetButtonFrameTexture(ui, target.renderer, 1), nullptr);
    EXPECT_EQ(ui.image_cache.image_sets.at("BUTT001").button_textures.size(), 1u);
}

TEST_F(InterfaceImagesFixture, PageTexturesAreNearestAndAFailureIsTriedAgain) {
    NamedImage& title = ui.image_cache.named_images["LOGIN_TITLE"];
    // Four different opaque colours, so that swapped rows, columns or colour channels would show
    // in the comparison below.
    title.image = {2, 2, 0, 0, {0xFF102030u, 0xFF405060u, 0xFF708090u, 0xFFA0B0C0u}};
    SDL_Texture* texture = GetRgbaImageTexture(ui, target.renderer, "LOGIN_TITLE");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(GetRgbaImageTexture(ui, target.renderer, "LOGIN_TITLE"), texture);
    // Starts as the other mode, so a query that wrote nothing could not pass the check.
    SDL_ScaleMode mode = SDL_ScaleModeLinear;
    SDL_GetTextureScaleMode(texture, &mode);
    EXPECT_EQ(mode, SDL_ScaleModeNearest);
    EXPECT_EQ(Pixels(texture).pixels, title.image.pixels);

    EXPECT_EQ(GetRgbaImageTexture(ui, target.renderer, "LOGIN_NEW"), nullptr);
    // Looking the name up with [] adds an entry whose picture is still empty.
    NamedImage& empty = ui.image_cache.named_images["LOGIN_NEW"];
    // An entry without pixels gives none, just like a missing name. This failure must not be
    // remembered, because the same entry has to work once its picture is filled in.
    EXPECT_EQ(GetRgbaImageTexture(ui, target.renderer, "LOGIN_NEW"), nullptr);
    empty.image = {1, 1, 0, 0, {0xFF000000u}};
    EXPECT_NE(GetRgbaImageTexture(ui, target.renderer, "LOGIN_NEW"), nullptr);
}

TEST_F(InterfaceImagesFixture, ItemIconsCycleWithTheInterfaceClockAndShiftByDye) {
    IconPlacement placement;
    SDL_Texture* still = GetItemIconTexture(ui, target.renderer, 0, 0, placement);
    ASSERT_NE(still, nullptr);
    EXPECT_EQ((std::vector<int>{placement.width, placement.height, placement.x_offset, placement.y_offset}),
              (std::vector<int>{4, 4, 2, 3}));
    SDL_ScaleMode mode = SDL_ScaleModeNearest;
    SDL_GetTextureScaleMode(still, &mode);
    EXPECT_EQ(mode, SDL_ScaleModeLinear);
    // 1700 ms falls in a later phase of the clock than 0, so an icon without cycling must be
    // stored without regard to the time.
    now = 1700;
    placement = {};
    EXPECT_EQ(GetItemIconTexture(ui, target.renderer, 0, 0, placement), still) << "a palette without cycling";
    EXPECT_EQ(placement.width, 4) << "a hit gives the stored placement";

    // Four phases of 500 ms each, then round again.
    std::vector<SDL_Texture*> phases;
    std::vector<std::uint32_t> colours;
    // 20000 / 500 is 40, and 40 modulo 4 is phase 0. The four times give phases 0, 1, 2 and 2,
    // since 21499 / 500 is 42.
    for (std::uint64_t t : {0, 500, 1000, 1499}) {
        now = 20000 + t;
        phases.push_back(GetItemIconTexture(ui, target.renderer, 1, 0, placement));
        ASSERT_NE(phases.back(), nullptr) << t;
        colours.push_back(Pixels(phases.back()).pixels[0]);
    }
    EXPECT_EQ(phases[2], phases[3]);
    EXPECT_NE(phases[0], phases[1]);
    EXPECT_NE(colours[0], colours[1]);
    // 21500 / 500 is 43, which is phase 3. At 22000 it is 44, phase 0 again, and the first texture
    // must come back from the cache.
    now = 20000 + 1500;
    const SDL_Texture* fourth = GetItemIconTexture(ui, target.renderer, 1, 0, placement);
    now = 20000 + 2000;
    EXPECT_EQ(GetItemIconTexture(ui, target.renderer, 1, 0, placement), phases[0]);
    EXPECT_NE(fourth, phases[2]);
    EXPECT_EQ(ui.image_cache.item_icon_textures.size(), 5u) << "one still icon and four phases";

    // A dye of 32 shifts the palette by 256 = 0; dye 1 by 8 indices.
    const std::uint32_t plain = Pixels(still).pixels[0];
    // The dye is part of the key as it was asked for, so dye 32 gets its own texture although its
    // pixels are the same as those of dye 0.
    SDL_Texture* dye32 = GetItemIconTexture(ui, target.renderer, 0, 32, placement);
    ASSERT_NE(dye32, nullptr);
    EXPECT_NE(dye32, still);
    EXPECT_EQ(Pixels(dye32).pixels[0], plain);
    // The icon's index 48 moves by 8 to 56.
    EXPECT_EQ(Pixels(GetItemIconTexture(ui, target.renderer, 0, 1, placement)).pixels[0], KitColour(0, 56));

    // An icon beyond the bank: none, nothing stored, the placement left alone.
    placement = {9, 9, 9, 9};
    // Textures and placements are kept in two tables that must have the same icons, so both are
    // compared with this one count.
    const std::size_t stored = ui.image_cache.item_icon_textures.size();
    EXPECT_EQ(GetItemIconTexture(ui, target.renderer, 2, 0, placement), nullptr);
    EXPECT_EQ(ui.image_cache.item_icon_textures.size(), stored);
    EXPECT_EQ(ui.image_cache.item_icon_rects.size(), stored);
    EXPECT_EQ(placement.width, 9);
}

TEST_F(InterfaceImagesFixture, OpaqueRunsBecomeMergedOccluders) {
    struct Case {
        SDL_Rect destination;
        std::vector<SDL_Rect> occluders;
    };
    // The hole covers columns and rows 2 and 3. At (10, 20) in the frame's own size that leaves
    // out x 12 to 13 and y 22 to 23; at twice the size it becomes 4 to 7. At half size only sample
    // 3 falls into it, which is pixel (1, 1). A width of 0 or a negative height adds nothing.
    const Case cases[] = {
        // Above the hole, its two sides merged over its height, below it.
        {{10, 20, 6, 6}, {{10, 20, 6, 2}, {10, 22, 2, 2}, {14, 22, 2, 2}, {10, 24, 6, 2}}},
        {{0, 0, 12, 12}, {{0, 0, 12, 4}, {0, 4, 4, 4}, {8, 4, 4, 4}, {0, 8, 12, 4}}},
        // Half size samples the columns and rows 1, 3 and 5.
        {{0, 0, 3, 3}, {{0, 0, 3, 1}, {0, 1, 1, 1}, {2, 1, 1, 1}, {0, 2, 3, 1}}},
        {{5, 5, 0, 6}, {}},
        {{5, 5, 6, -1}, {}},
    };
    for (const Case& c : cases) {
        // One rectangle is there beforehand, to show that the call appends to the list and leaves
        // earlier entries alone.
        ui.glyph_cache.occluders = {{1, 2, 3, 4}};
        AddImageOcclusionRects(ui, "DLGMSG1", c.destination);
        std::vector<SDL_Rect> expected{{1, 2, 3, 4}};
        expected.insert(expected.end(), c.occluders.begin(), c.occluders.end());
        ASSERT_EQ(ui.glyph_cache.occluders.size(), expected.size()) << c.destination.w << "x" << c.destination.h;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            const SDL_Rect& a = ui.glyph_cache.occluders[i];
            const SDL_Rect& e = expected[i];
            // SDL_Rect has no comparison operator, so the four fields are compared one by one.
            EXPECT_TRUE(a.x == e.x && a.y == e.y && a.w == e.w && a.h == e.h)
                << c.destination.w << "x" << c.destination.h << " #" << i << ": " << a.x << "," << a.y << " " << a.w
                << "x" << a.h;
        }
    }
    InterfaceImageSet& set = ui.image_cache.image_sets.at("DLGMSG1");
    // One entry each for 6 x 6, 12 x 12 and 3 x 3. The two empty rectangles stored nothing.
    EXPECT_EQ(set.occlusion_runs.size(), 3u);
    EXPECT_EQ(set.occlusion_runs.count("0:6:6"), 1u);

    // The runs of a size are worked out once: without the bank a known size still answers, a new one adds nothing.
    set.bank = SpriteBank{};
    ui.glyph_cache.occluders.clear();
    // This position is new but the size is known: runs are stored without the position, and the
    // rectangle's corner is added when they are used.
    AddImageOcclusionRects(ui, "DLGMSG1", {0, 0, 6, 6});
    EXPECT_EQ(ui.glyph_cache.occluders.size(), 4u);
    // 7 x 7 was never worked out and cannot be now. The counts below show that neither this nor
    // the unknown set added a rectangle or an empty entry.
    AddImageOcclusionRects(ui, "DLGMSG1", {0, 0, 7, 7});
    AddImageOcclusionRects(ui, "NOPE", {0, 0, 6, 6});
    EXPECT_EQ(ui.glyph_cache.occluders.size(), 4u);
    EXPECT_EQ(set.occlusion_runs.size(), 3u);
}

TEST_F(InterfaceImagesFixture, ReleaseLeavesEveryHandleNoneAndCanRunTwice) {
    IconPlacement placement;
    ui.image_cache.named_images["LOGIN_TITLE"].image = {1, 1, 0, 0, {0xFF000000u}};
    ui.glyph_cache.bitmap_font_file = MakeOneGlyphFont('A', {7, 0, 0, 1, 1, {0x81}, {}});
    std::int32_t width = 0;
    // Each cache gets at least one entry first, since finding it empty after the release would
    // otherwise prove nothing.
    ASSERT_NE(GetInterfaceImageTexture(ui, target.renderer, "ITEMINV", 0), nullptr);
    ASSERT_NE(GetButtonFrameTexture(ui, target.renderer, 0), nullptr);
    ASSERT_NE(GetSymbolImageTexture(ui, target.renderer, "SYMBOLS", 0), nullptr);
    ASSERT_NE(GetRgbaImageTexture(ui, target.renderer, "LOGIN_TITLE"), nullptr);
    ASSERT_NE(GetItemIconTexture(ui, target.renderer, 0, 0, placement), nullptr);
    ASSERT_NE(GetBitmapGlyphTexture(ui, target.renderer, 'A', width), nullptr);
    AddImageOcclusionRects(ui, "DLGMSG1", {0, 0, 6, 6});

    // The second pass works on caches that are already empty. A handle left behind by the first
    // would be destroyed twice.
    for (int pass = 0; pass < 2; ++pass) {
        ReleaseUiTextures(ui);
        for (const auto& [name, set] : ui.image_cache.image_sets) {
            EXPECT_TRUE(set.frame_textures.empty() && set.button_textures.empty() && set.symbol_textures.empty());
        }
        // The run lists are plain rectangles that do not depend on the renderer, so they outlive
        // the textures.
        EXPECT_EQ(ui.image_cache.image_sets.at("DLGMSG1").occlusion_runs.size(), 1u) << "run lists stay";
        EXPECT_EQ(GetBankFrameCount(ui.image_cache.item_bank), 2u) << "the item bank stays";
        EXPECT_TRUE(ui.image_cache.item_icon_textures.empty() && ui.image_cache.item_icon_rects.empty());
        // Here the pictures go along with their textures, so a page picture must be loaded again,
        // while the image sets keep their banks and can make new textures at once.
        EXPECT_TRUE(ui.image_cache.named_images.empty());
        EXPECT_EQ(ui.glyph_cache.bitmap_glyph_textures['A'], nullptr);
        EXPECT_EQ(ui.glyph_cache.bitmap_glyph_widths['A'], 0);
        EXPECT_TRUE(ui.glyph_cache.bitmap_font_file.empty());
    }
    // Textures are made again after a release.
    EXPECT_NE(GetInterfaceImageTexture(ui, target.renderer, "ITEMINV", 0), nullptr);
}

}  // namespace
