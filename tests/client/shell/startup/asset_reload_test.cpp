// Reloading the assets while the client runs, on a copy of the sample install: a clean reload is read while the
// frames go on, then replaces the frame and puts the command line's world back; a request while one runs is
// ignored; a damaged frame picture keeps the old frame and says so, the steps after it still run, and a step that
// fails keeps its old store.
#include "client/shell/startup/asset_reload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "client/data/archives/dat_archive.h"
#include "client/data/world/world_hd_assets.h"
#include "client/render/textures/argb_texture.h"
#include "client/session/packets/map_change.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/session/world/look_overrides.h"
#include "client/session/world/streamed_map.h"
#include "client/shell/frame/frame_drawing.h"
#include "client/shell/input/game_keys.h"
#include "client/shell/preview/demo_injection.h"
#include "tests/support/sample_client_run.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"

namespace fs = std::filesystem;

namespace {

// A link to the sample's file; a copy on Windows, where the C++ library makes no links.
void LinkOrCopy(const fs::path& from, const fs::path& to) {
#ifdef _WIN32
    fs::copy(from, to, fs::copy_options::recursive);
#else
    fs::create_symlink(from, to);
#endif
}

// The sample install's data folder as links, but Xint.dat as a copy the test may damage.
struct DataCopy {
    TempFolder folder;
    fs::path client = folder / "data" / "client";

    DataCopy() {
        const fs::path data = SampleInstallRoot() / "data";
        fs::create_directories(client);
        for (const auto& entry : fs::directory_iterator(data)) {
            if (entry.path().filename() != "client")
                LinkOrCopy(entry.path(), client.parent_path() / entry.path().filename());
        }
        for (const auto& entry : fs::directory_iterator(data / "client")) {
            if (entry.path().filename() == "Xint.dat") {
                fs::copy_file(entry.path(), client / "Xint.dat");
            } else {
                LinkOrCopy(entry.path(), client / entry.path().filename());
            }
        }
    }

    // The run reads its assets from the copy.
    void UseIn(ClientRun& run) const {
        run.data_folder = client;
        run.character_data_path = client / "char.dat";
    }

    // Rewrites Xint.dat with its frame picture cut to a few bytes.
    void DamageFramePicture() {
        DatArchive archive;
        InitDatArchive(archive);
        std::string error;
        ASSERT_TRUE(OpenDatArchive(archive, client / "Xint.dat", error)) << error;
        std::vector<DatArchiveFile> files;
        for (const auto& [key, entry] : archive.entries) {
            std::vector<std::uint8_t> bytes = ReadDatEntry(archive, entry.name, error);
            if (key == "frame.epf") bytes.resize(4);
            files.push_back({entry.name, std::move(bytes)});
        }
        DestroyDatArchive(archive);
        ASSERT_TRUE(SaveDatArchive(client / "Xint.dat", files, error)) << error;
    }
};

struct ReloadRun : ::testing::Test {
    ScopedEnv answer_{"TAVRI_ASSUME_ANSWER", "no"};
    DataCopy copy;
    std::optional<SampleClientRun> sample;

    // A run at the default window size, in the classic or the HD profile, that reads its assets from the copy;
    // false when the sample install does not start.
    bool Start(bool hd) {
        sample.emplace(968, 660, hd ? 1 : 0, hd);
        if (sample->ready) copy.UseIn(sample->Run());
        return sample->ready;
    }
};

TEST_F(ReloadRun, AReloadReplacesTheFrameAndPutsTheDemoWorldBack) {
    ASSERT_TRUE(Start(false)) << sample->error;
    ClientRun& run = sample->Run();
    run.options.packet_demo = true;
    run.options.position_x = 20;
    run.options.position_y = 21;
    run.options.body_style = 3;
    SDL_Texture* const old_frame = run.frame_texture;

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    HandleGameKey(run, {SDLK_F5, KMOD_LCTRL, false, 0, 0});  // the player's Ctrl+F5
    // The old stores stay in use until the reload is done; pressing again meanwhile starts nothing.
    EXPECT_TRUE(IsAssetReloadRunning(run));
    const std::shared_ptr<AssetReload> running = run.asset_reload;
    HandleGameKey(run, {SDLK_F5, KMOD_LCTRL, false, 0, 0});
    EXPECT_EQ(run.asset_reload, running);
    EXPECT_EQ(run.frame_texture, old_frame);
    // The stores come in one step a frame: the frame picture (which forgets where it is clear), the world, then
    // the interface and the effects.
    run.frame_coverage.emplace();
    for (int frame = 0; frame < 3000 && run.frame_coverage; ++frame) {
        FinishAssetReload(run);
        if (run.frame_coverage) SDL_Delay(2);
    }
    ASSERT_FALSE(run.frame_coverage);
    EXPECT_EQ(FindCreature(*run.world, kDemoCreatureId), nullptr);
    FinishAssetReload(run);
    EXPECT_NE(FindCreature(*run.world, kDemoCreatureId), nullptr);
    EXPECT_TRUE(IsAssetReloadRunning(run));
    FinishAssetReload(run);
    EXPECT_FALSE(IsAssetReloadRunning(run));
    const std::string out = testing::internal::GetCapturedStdout();
    // Reloaded once, then the demo world's lines.
    EXPECT_EQ(out.rfind("Asset asli dimuat ulang dari Xint.dat.\n", 0), 0u) << out;
    EXPECT_EQ(out.find("Asset asli", 1), std::string::npos) << out;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(run.frame_texture, old_frame);  // the picture of the same size went into it
    EXPECT_EQ(run.interface_frame.width, kWideFrameWidth);
    WorldState& world = *run.world;
    const CreatureEntity* creature = FindCreature(world, kDemoCreatureId);
    ASSERT_NE(creature, nullptr);
    EXPECT_EQ(creature->x, 23);
    EXPECT_EQ(GetLocalCellX(world), 20);
    EXPECT_EQ(GetLocalCellY(world), 21);
}

TEST_F(ReloadRun, OnAServerMapTheMapTheEntitiesAndTheOwnCharacterStay) {
    ASSERT_TRUE(Start(false)) << sample->error;
    ClientRun& run = sample->Run();
    run.options.position_x = 3;
    run.options.body_style = 3;
    WorldState& world = *run.world;
    // The server's map: another size than the start-up map's, one cell of its own, a creature, the own character
    // placed and dressed by the server.
    std::string error;
    ASSERT_TRUE(SetMapSize(world, 40, 30, error)) << error;
    const std::uint8_t cell[kMapCellSize] = {0, 7, 0, 1, 0, 0};  // tile 7, blocking
    ASSERT_TRUE(ApplyMapRegion(world, 5, 6, 1, 1, cell, error)) << error;
    run.map_change.current_map = 12;
    AddSampleEntities(world);
    SetLocalPosition(world, 11, 9);
    SetLocalArmorLook(world, 5);
    const std::size_t creatures = GetCreatureCount(world);
    ASSERT_GT(creatures, 0u);

    testing::internal::CaptureStdout();
    ReloadAssets(run);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.view->map_grid.width, 40);
    EXPECT_EQ(run.view->map_grid.height, 30);
    const std::size_t at = 6 * 40 + 5;
    EXPECT_EQ(run.view->map_grid.cells[at].tile, 7);
    EXPECT_EQ(run.view->map_grid.cells[at].blocking, 1);
    EXPECT_EQ(run.view->map_grid.received_count, 1u);
    EXPECT_EQ(GetCreatureCount(world), creatures);
    EXPECT_EQ(GetLocalCellX(world), 11);
    EXPECT_EQ(GetLocalCellY(world), 9);
    EXPECT_EQ(GetLocalArmorLook(world), 5);
    EXPECT_GT(GetAssetStatistics(*run.view).tile_frames, 0u);  // the assets are the reloaded ones
}

// The pixels a texture holds, copied into a target of its size and read back.
ArgbImage TexturePixels(SDL_Renderer* renderer, SDL_Texture* texture) {
    ArgbImage image;
    int width = 0;
    int height = 0;
    SDL_BlendMode blending = SDL_BLENDMODE_NONE;
    if (SDL_QueryTexture(texture, nullptr, nullptr, &width, &height) != 0 ||
        SDL_GetTextureBlendMode(texture, &blending) != 0) {
        return image;
    }
    SDL_Texture* const previous = SDL_GetRenderTarget(renderer);
    SDL_Texture* target = CreateFrameTarget(renderer, width, height, SDL_ScaleModeNearest);
    SDL_SetRenderTarget(renderer, target);
    SDL_RenderSetScale(renderer, 1.0f, 1.0f);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_SetTextureBlendMode(texture, blending);
    image.width = static_cast<std::uint32_t>(width);
    image.height = static_cast<std::uint32_t>(height);
    image.pixels.resize(std::size_t{image.width} * image.height);
    SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, image.pixels.data(), width * 4);
    SDL_SetRenderTarget(renderer, previous);
    SDL_DestroyTexture(target);
    return image;
}

// The reloaded frame picture goes into the textures the run had, the doubled one of the HD picture too; the next
// frames draw with them as they are.
TEST_F(ReloadRun, TheFramePictureComesIntoTheTexturesItHad) {
    ASSERT_TRUE(Start(true)) << sample->error;
    ClientRun& run = sample->Run();
    run.input.login_active = false;
    FrameMarks marks;
    DrawFrame(run, marks);
    SDL_Texture* const frame = run.frame_texture;
    SDL_Texture* const doubled = run.frame_texture_x2;
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(doubled, nullptr);
    const ArgbImage picture = TexturePixels(run.renderer, frame);
    const ArgbImage picture_x2 = TexturePixels(run.renderer, doubled);
    ArgbImage flat = run.interface_frame;
    std::fill(flat.pixels.begin(), flat.pixels.end(), 0xFF10E020u);
    ASSERT_TRUE(RefillArgbTexture(frame, flat));
    ASSERT_TRUE(FillDoubledFramePicture(doubled, flat));
    ASSERT_NE(TexturePixels(run.renderer, frame).pixels, picture.pixels);
    ASSERT_NE(TexturePixels(run.renderer, doubled).pixels, picture_x2.pixels);

    testing::internal::CaptureStdout();
    ReloadAssets(run);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(run.frame_texture, frame);
    EXPECT_EQ(run.frame_texture_x2, doubled);
    EXPECT_TRUE(TexturePixels(run.renderer, frame).pixels == picture.pixels);
    EXPECT_TRUE(TexturePixels(run.renderer, doubled).pixels == picture_x2.pixels);
}

TEST_F(ReloadRun, AnHdRunKeepsItsHdCharacters) {
    ASSERT_TRUE(Start(true)) << sample->error;
    ClientRun& run = sample->Run();
    run.input.login_active = false;
    ASSERT_TRUE(IsHdAssetBankLoaded(*run.view));
    ASSERT_TRUE(IsHdPresentation(run));
    testing::internal::CaptureStdout();
    ReloadAssets(run);
    testing::internal::GetCapturedStdout();
    // The HD characters file is no asset the reload reads: its bank stays loaded and the HD picture stays on.
    EXPECT_TRUE(IsHdAssetBankLoaded(*run.view));
    EXPECT_TRUE(IsHdPresentation(run));
    EXPECT_GT(GetHdSalonLookCount(*run.view), 0u);
}

TEST_F(ReloadRun, ADamagedFrameKeepsTheOldOneAndTheOtherStepsStillRun) {
    ASSERT_TRUE(Start(false)) << sample->error;
    ClientRun& run = sample->Run();
    run.options.asset_demo = true;
    copy.DamageFramePicture();
    SDL_Texture* const old_frame = run.frame_texture;
    const std::vector<std::uint32_t> old_pixels = run.interface_frame.pixels;

    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ReloadAssets(run);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_EQ(out, "");
    EXPECT_EQ(errors.rfind("ERROR: Muat ulang gagal: ", 0), 0u) << errors;
    EXPECT_EQ(run.frame_texture, old_frame);
    EXPECT_EQ(run.interface_frame.pixels, old_pixels);
    EXPECT_GT(GetCreatureCount(*run.world), 0u);  // the world's step ran

    // A missing archive stops the world's step with its own prefix, and one the interface needs stops its step;
    // both keep what they had.
    const AssetSummary old_summary = GetAssetStatistics(*run.view);
    const std::size_t old_sets = run.ui->image_cache.image_sets.size();
    const std::size_t old_creatures = GetCreatureCount(*run.world);
    fs::remove(copy.client / "Tile.dat");
    fs::remove(copy.client / "misc.dat");
    testing::internal::CaptureStderr();
    ReloadAssets(run);
    const std::string later_errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(later_errors.find("ERROR: Muat ulang map gagal: "), std::string::npos) << later_errors;
    EXPECT_NE(later_errors.find("ERROR: Muat ulang UI gagal: "), std::string::npos) << later_errors;
    EXPECT_EQ(run.frame_texture, old_frame);
    EXPECT_EQ(GetAssetStatistics(*run.view).tile_frames, old_summary.tile_frames);
    EXPECT_GT(old_summary.tile_frames, 0u);
    EXPECT_EQ(GetCreatureCount(*run.world), old_creatures);
    EXPECT_EQ(run.ui->image_cache.image_sets.size(), old_sets);
}

}  // namespace
