// The composition of the presented picture: what the HD layer copies from where, the composed picture of an HD run
// read back pixel by pixel, the letterbox it lands in, and the texts of the capture files and lines.
#include "client/shell/frame/frame_presentation.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "client/session/walking/local_walking.h"
#include "client/session/world/local_placement.h"
#include "client/shell/preview/capture_mode.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/support/sample_client_run.h"

namespace {

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

TEST(FramePresentation, TheHdLayerTakesTheBandsTheOcclusionsAndThePortraits) {
    const std::vector<SDL_Rect> occlusions = {{100, 40, 200, 150}, {5, 5, 0, 9}, {600, 300, 20, 20}};
    const std::vector<SDL_Rect> portraits = {{120, 60, 64, 80}, {0, 0, 10, -1}};
    const HdLayerCopies copies = ComputeHdLayerCopies(occlusions, portraits);
    const std::vector<SDL_Rect> interface = {{0, 0, 704, 12},     {0, 372, 704, 108},  {0, 12, 14, 360},
                                             {486, 12, 218, 360}, {100, 40, 200, 150}, {600, 300, 20, 20}};
    ASSERT_EQ(copies.interface_rects.size(), interface.size());
    for (std::size_t i = 0; i < interface.size(); ++i) {
        EXPECT_TRUE(SameRect(copies.interface_rects[i], interface[i])) << i;
    }
    ASSERT_EQ(copies.portrait_rects.size(), 1u);
    EXPECT_TRUE(SameRect(copies.portrait_rects[0], portraits[0]));
    EXPECT_TRUE(SameRect(ScaleRect2x({120, 60, 64, 80}), {240, 120, 128, 160}));
}

Uint32 PixelAt(SDL_Renderer* renderer, SDL_Texture* target, int x, int y) {
    SDL_SetRenderTarget(renderer, target);
    Uint32 pixel = 0;
    const SDL_Rect one{x, y, 1, 1};
    SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
    return pixel & 0xFFFFFFu;
}

void Fill(SDL_Renderer* renderer, SDL_Texture* target, Uint8 r, Uint8 g, Uint8 b) {
    SDL_SetRenderTarget(renderer, target);
    SDL_SetRenderDrawColor(renderer, r, g, b, 255);
    SDL_RenderClear(renderer);
}

// A picture of many coloured rectangles, so that every doubled or moved pixel shows.
void Paint(SDL_Renderer* renderer, SDL_Texture* target, std::uint32_t seed) {
    SDL_SetRenderTarget(renderer, target);
    int width = 0;
    int height = 0;
    SDL_QueryTexture(target, nullptr, nullptr, &width, &height);
    std::uint32_t state = seed;
    for (int i = 0; i < 400; ++i) {
        state = state * 1664525u + 1013904223u;
        SDL_SetRenderDrawColor(renderer, static_cast<Uint8>(state >> 24), static_cast<Uint8>(state >> 16),
                               static_cast<Uint8>(state >> 8), 255);
        const SDL_Rect rect{static_cast<int>(state % static_cast<std::uint32_t>(width)),
                            static_cast<int>((state >> 11) % static_cast<std::uint32_t>(height)),
                            1 + static_cast<int>((state >> 5) % 61), 1 + static_cast<int>((state >> 17) % 47)};
        SDL_RenderFillRect(renderer, &rect);
    }
}

std::vector<Uint32> WindowPixels(SDL_Renderer* renderer) {
    SDL_SetRenderTarget(renderer, nullptr);
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer, &width, &height);
    std::vector<Uint32> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4);
    return pixels;
}

TEST(FramePresentation, TheHdWorldShowsThroughTheMapViewAndNowhereTheInterfaceCovers) {
    SampleClientRun sample(1920, 1080, 1, true);
    ASSERT_TRUE(sample.ready) << sample.error;
    ClientRun& run = sample.Run();
    SDL_Renderer* renderer = run.renderer;
    run.input.login_active = false;
    GetOcclusionRects(*run.ui) = {{100, 40, 200, 150}};
    Fill(renderer, run.logical_target, 0x20, 0x40, 0x60);
    Fill(renderer, run.hd_detail_target, 0xA0, 0x10, 0x10);

    // SDL's composition in the presentation target, as where our own stretch does not serve the window.
    SDL_Surface* const surface = std::exchange(run.window_stretch.windowless_surface, nullptr);
    PresentationSource source = ComposePresentationTarget(run);
    ASSERT_EQ(source.picture, run.presentation_target);
    const struct {
        int x;
        int y;
        Uint32 colour;
    } pixels[] = {
        {10, 10, 0x204060},     // the top band
        {500, 900, 0x204060},   // the bottom band
        {20, 300, 0x204060},    // the left band
        {1300, 300, 0x204060},  // the side panel
        {700, 500, 0xA01010},   // the map view
        {250, 150, 0x204060},   // the occlusion rectangle at twice its place
        {900, 600, 0xA01010},
    };
    for (const auto& p : pixels) {
        EXPECT_EQ(PixelAt(renderer, run.presentation_target, p.x, p.y), p.colour) << p.x << "," << p.y;
    }

    // Into the window's letterbox: 1920x1080 holds the picture at scale 2.25 with 168 black pixels at each side.
    CopyPresentationIntoWindow(renderer, run.presentation_target, source, run.window_stretch);
    EXPECT_EQ(PixelAt(renderer, nullptr, 100, 540), 0x000000u);
    EXPECT_EQ(PixelAt(renderer, nullptr, 168 + 2, 540), 0x204060u);
    EXPECT_EQ(PixelAt(renderer, nullptr, 960, 540), 0xA01010u);

    // Our own stretch composes the same picture from its parts, with a portrait window showing the HD world through
    // a dialog, and through the side panel's equipment page: the window gets the same pixels as from SDL's
    // composition.
    const auto same_as_sdl = [&](const char* what) {
        ASSERT_FALSE(GetPortraitWindowRects(*run.ui).empty()) << what;
        Paint(renderer, run.logical_target, 5);
        Paint(renderer, run.hd_detail_target, 9);
        run.window_stretch.windowless_surface = nullptr;
        source = ComposePresentationTarget(run);
        CopyPresentationIntoWindow(renderer, run.presentation_target, source, run.window_stretch);
        const std::vector<Uint32> by_sdl = WindowPixels(renderer);
        run.window_stretch.windowless_surface = surface;
        Fill(renderer, nullptr, 0x30, 0x90, 0x30);  // what a window layer may leave in the bars
        source = ComposePresentationTarget(run);
        EXPECT_EQ(source.picture, run.hd_detail_target) << what;
        EXPECT_EQ(source.interface_picture, run.logical_target) << what;
        CopyPresentationIntoWindow(renderer, run.presentation_target, source, run.window_stretch);
        EXPECT_TRUE(WindowPixels(renderer) == by_sdl) << what;
    };
    run.ui->dialog_kind = DialogKind::NpcMenu;
    run.ui->npc_portrait_is_character = true;
    GetOcclusionRects(*run.ui).push_back(GetDialogRect(*run.ui));
    same_as_sdl("dialog");
    run.ui->dialog_kind = DialogKind::None;
    run.ui->side_panel_mode = SidePanelMode::Equipments;
    same_as_sdl("equipment page");
    // A rectangle reaching past the screen leaves the composition to SDL.
    GetOcclusionRects(*run.ui).push_back({690, 470, 30, 30});
    EXPECT_EQ(ComposePresentationTarget(run).picture, run.presentation_target);
}

TEST(FramePresentation, APlainDoubledPictureIsDrawnOnlyWhereACaptureSavesIt) {
    SampleClientRun sample(968, 660, 0, true);
    ASSERT_TRUE(sample.ready) << sample.error;
    ClientRun& run = sample.Run();
    SDL_Renderer* renderer = run.renderer;
    run.input.login_active = false;
    ASSERT_TRUE(OwnWindowStretchAvailable(renderer, run.presentation_target, run.window_stretch));
    Fill(renderer, run.presentation_target, 0, 0, 0);
    Fill(renderer, run.logical_target, 0x20, 0x40, 0x60);
    // Our own stretch takes the logical picture as it is: the doubling is not drawn.
    PresentationSource source = ComposePresentationTarget(run);
    EXPECT_EQ(source.picture, run.logical_target);
    EXPECT_TRUE(source.doubled);
    EXPECT_EQ(PixelAt(renderer, run.presentation_target, 700, 500), 0x000000u);
    // The HD live capture saves the composed picture, so it is drawn (and bound), as in a capture run.
    run.options.hd_live_capture = "live.bmp";
    source = ComposePresentationTarget(run);
    EXPECT_EQ(source.picture, run.presentation_target);
    EXPECT_FALSE(source.doubled);
    EXPECT_EQ(PixelAt(renderer, run.presentation_target, 700, 500), 0x204060u);
    run.options.hd_live_capture.clear();
    run.flags.capture_mode = true;
    Fill(renderer, run.presentation_target, 0, 0, 0);
    EXPECT_EQ(ComposePresentationTarget(run).picture, run.presentation_target);
    EXPECT_EQ(PixelAt(renderer, run.presentation_target, 700, 500), 0x204060u);
}

TEST(FramePresentation, ACapturePreviewAdvancesTheWorldAndStepsOnce) {
    SampleClientRun sample(704, 480, 0, false);
    ASSERT_TRUE(sample.ready) << sample.error;
    ClientRun& run = sample.Run();
    WorldState& world = *run.world;
    SetLocalPosition(world, 10, 10);
    SetLocalFacing(world, 1);
    const std::uint64_t clock = world.clock_ms;
    run.flags.capture_mode = true;
    run.options.animation_ms = 250;
    run.options.walk_ms = 400;
    AdvanceCapturePreview(run);  // not an offline preview: nothing moves
    EXPECT_EQ(world.clock_ms, clock);

    run.options.full_ui_demo = true;
    AdvanceCapturePreview(run);
    EXPECT_EQ(world.clock_ms, clock + 650);
    EXPECT_EQ(GetLocalCellX(world), 11);
    EXPECT_EQ(GetLocalCellY(world), 10);
    EXPECT_FALSE(IsLocalStepRunning(world));
}

TEST(FramePresentation, CaptureTexts) {
    EXPECT_EQ(FormatOcclusionSideFile({150, 60, 404, 300}, {{0, 0, 704, 12}, {-3, 5, 7, 9}}),
              "150 60 404 300\n0 0 704 12\n-3 5 7 9\n");
    EXPECT_EQ(FormatOcclusionSideFile({0, 0, 0, 0}, {}), "0 0 0 0\n");
    HdLiveCaptureFigures figures;
    figures.map_regions = 3;
    figures.map_cells = 1600;
    figures.focus_x = 21;
    figures.focus_y = 20;
    figures.body = 5;
    figures.state = 3;
    EXPECT_EQ(FormatHdLiveCaptureLine(figures),
              "HD LIVE CAPTURE OK: mapRegions=3 mapCells=1600 focus=21,20 body=5 state=3");
}

}  // namespace
