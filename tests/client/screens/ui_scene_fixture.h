// Scenes of the game screen's interface for drawing tests: the 704x480 software target of the render test kit
// with a world to pass to the drawing functions, the sample install's interface pictures and bitmap font loaded as
// start-up loads them, the text engine measuring with the real Tahoma, and the interface clock held still.
//
// Save(name) writes the picture as ui-scenes/<name>.png in the build folder (its path is printed) for a person to
// look at; nothing compares it. Keep exact comparisons to small synthetic pictures through ExpectGoldenPicture
// (tests/golden, rewritten by running the suite with --update-golden).
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "client/render/interface_assets/interface_assets.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/text/text_measure.h"
#include "client/render/text/text_rasteriser.h"
#include "client/ui/state/ui_state.h"
#include "platform/fs.h"
#include "tests/client/ui/ui_test_clock.h"
#include "tests/support/build_folders.h"
#include "tests/support/render_kit.h"
#include "tools/datakit/png_writer.h"

inline std::filesystem::path UiSceneFolder() {
    return BuildFolder() / "ui-scenes";
}

// Writes a picture to ui-scenes/<name>.png and prints its path.
inline void SaveUiScenePicture(const ArgbImage& picture, std::string_view name) {
    const std::filesystem::path path = UiSceneFolder() / (std::string(name) + ".png");
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::string error;
    EXPECT_TRUE(WriteArgbImagePng(path, picture, error)) << error;
    std::printf("ui scene: %s\n", platform::PathText(path).c_str());
}

struct UiScene {
    static constexpr SDL_Color kBackground{32, 32, 40, 255};
    RenderWorld scene{704, 480};
    UiState ui;
    UiTestClock clock;
    bool loaded = false;

    UiScene() {
        SetTextRasteriserForTest(MakeTahomaRasteriser());
        std::string error;
        loaded = LoadInterfaceAssets(ui, SampleDataFolder(), error);
        EXPECT_TRUE(loaded) << error;
        InstallTextMeasurer(ui);
    }
    ~UiScene() {
        ReleaseUiTextures(ui);
        SetTextRasteriserForTest({});
    }
    UiScene(const UiScene&) = delete;
    UiScene& operator=(const UiScene&) = delete;

    SDL_Renderer* Renderer() const { return scene.Renderer(); }
    WorldState& World() { return scene.world; }
    void Clear() const { scene.Clear(kBackground); }
    ArgbImage Capture() const { return scene.Capture(); }

    // The picture as it stands, also written to ui-scenes/<name>.png.
    ArgbImage Save(std::string_view name) const {
        const ArgbImage picture = Capture();
        SaveUiScenePicture(picture, name);
        return picture;
    }
};

// ARGB of a pixel of a captured picture.
inline std::uint32_t PixelOf(const ArgbImage& picture, int x, int y) {
    return picture.pixels[static_cast<std::size_t>(y) * picture.width + static_cast<std::size_t>(x)];
}

// The part of a captured picture inside `area`.
inline ArgbImage Crop(const ArgbImage& picture, const SDL_Rect& area) {
    ArgbImage part;
    part.width = static_cast<std::uint32_t>(area.w);
    part.height = static_cast<std::uint32_t>(area.h);
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) part.pixels.push_back(PixelOf(picture, x, y));
    }
    return part;
}

inline constexpr std::uint32_t Argb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return 0xFF000000u | std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}
