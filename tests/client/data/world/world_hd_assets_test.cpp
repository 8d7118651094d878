// The world view's HD members: its four banks, the preview package and the look registry.
#include "client/data/world/world_hd_assets.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/hd_sample.h"

namespace {

// Gives each test an empty world, a temporary folder and a software renderer that draws to an 8 by
// 8 surface, so textures can be made without a window. Tests load packages written by the helpers
// below and put textures into the world by hand, to see which calls drop them.
class WorldHdTest : public ::testing::Test {
protected:
    TempFolder temp;
    WorldView world;
    std::string error;
    // Must stay above the renderer: members are initialized in the order of declaration, and the
    // renderer is made from this surface.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;

    void TearDown() override {
        DestroyWorldView(world);  // its textures go before the renderer that made them
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    SDL_Texture* Texture() {
        return SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 2, 2);
    }
    // Writes a sample package with the given number of body looks and returns its path. The
    // EXPECTs do not stop the test, so a package that could not be written shows up again as a
    // failed load.
    std::filesystem::path Package(const std::string& name, std::uint32_t bodies, bool salon = false) {
        std::vector<DatArchiveFile> files;
        HdSamplePackageOptions options;
        options.body_looks = bodies;
        options.salon = salon;
        EXPECT_TRUE(MakeSampleHdPackage(options, files, error)) << error;
        EXPECT_TRUE(SaveDatArchive(temp / name, files, error)) << error;
        return temp / name;
    }
    // Writes the other kind of package, which the preview and the look registry read. It cannot
    // stand in for the one above, which the banks load.
    std::filesystem::path RgbaPackage(const std::string& name, std::uint32_t variant = 0) {
        std::vector<DatArchiveFile> files;
        EXPECT_TRUE(MakeSampleHdRgbaPackage(variant, files, error)) << error;
        EXPECT_TRUE(SaveDatArchive(temp / name, files, error)) << error;
        return temp / name;
    }
};

TEST_F(WorldHdTest, MainBankWrappers) {
    EXPECT_FALSE(IsHdAssetBankLoaded(world));
    ASSERT_TRUE(LoadHdAssetBank(world, Package("HDCharacters.dat", 30, true), error)) << error;
    EXPECT_TRUE(IsHdAssetBankLoaded(world));
    EXPECT_EQ(GetHdSalonLookCount(world), 10u);

    std::uint64_t distinct = 0, second = 0;
    EXPECT_TRUE(BenchmarkHdModelCache(world, distinct, second));
    EXPECT_EQ(distinct, 33u);  // 30 bodies, the costume, the sword and the shield
    // The second pass loads nothing: the load count stays at 33, so all models came from the
    // cache.
    EXPECT_EQ(second, 0u);
    EXPECT_EQ(GetHdModelLoadCount(world), 33u);
    EXPECT_EQ(GetHdCachedModelCount(world), 33u);

    std::uint64_t models = 0, frames = 0, animated = 0;
    EXPECT_TRUE(ValidateHdAssetBank(world, models, frames, animated));
    // That is 285 models. The total number of loads is also 285, so validation loaded the 252
    // others and took the first 33 from the cache.
    EXPECT_EQ(models, 33u + 78 + 174);
    EXPECT_EQ(GetHdModelLoadCount(world), models);  // the benchmark's models were still cached
}

TEST_F(WorldHdTest, MantleLooks) {
    // -1 is accepted even without a bank, while 1000 needs the bank to be loaded.
    EXPECT_TRUE(IsValidMantleLook(world, -1));
    EXPECT_FALSE(IsValidMantleLook(world, 1000));
    ASSERT_TRUE(LoadMantleBank(world, Package("Mantle.dat", 3), error)) << error;
    // With the bank loaded, looks from 1000 to 1162 are tested at both ends and in the middle, and
    // the values just outside, 999 and 1163, are refused.
    for (std::int32_t look : {-1, 1000, 1081, 1162}) EXPECT_TRUE(IsValidMantleLook(world, look)) << look;
    for (std::int32_t look : {-2, 0, 999, 1163}) EXPECT_FALSE(IsValidMantleLook(world, look)) << look;
    std::uint64_t models = 0, frames = 0, cycles = 0;
    EXPECT_TRUE(ValidateMantleBank(world, models, frames, cycles));
    EXPECT_EQ(models, 6u);
}

TEST_F(WorldHdTest, TrimRunsOverAllFourBanks) {
    const auto path = Package("HDCharacters.dat", 2);
    ASSERT_TRUE(LoadHdAssetBank(world, path, error)) << error;
    ASSERT_TRUE(LoadHeadStudyBank(world, path, error)) << error;
    ASSERT_TRUE(LoadCrownBank(world, path, error)) << error;
    EXPECT_TRUE(IsCrownBankLoaded(world));
    // One call moves the frame counter of each bank on by one. The mantle bank was not loaded in
    // this test and still counts to 2, so the four counters stay in step.
    TrimHdModelCaches(world);
    TrimHdModelCaches(world);
    EXPECT_EQ(world.hd_bank.frame_counter, 2u);
    EXPECT_EQ(world.head_study_bank.frame_counter, 2u);
    EXPECT_EQ(world.crown_bank.frame_counter, 2u);
    EXPECT_EQ(world.mantle_bank.frame_counter, 2u);
}

TEST_F(WorldHdTest, PreviewScaleAndReplacement) {
    const auto first = RgbaPackage("first.dat", 1);
    // NaN needs its own case: it compares false with both limits, so a check for "below 0.5 or
    // above 1.0" alone would let it through.
    for (double scale :
         {0.49, 1.01, -0.75, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_FALSE(LoadHdPreview(world, first, scale, error)) << scale;
        EXPECT_EQ(error, "HD preview scale must be 0.5..1.0.");
    }
    // The package itself is good, so a refused scale must leave the preview as it was, here empty.
    EXPECT_TRUE(world.hd_preview.package.body_frames.empty());
    ASSERT_TRUE(LoadHdPreview(world, first, 0.5, error)) << error;
    EXPECT_EQ(world.hd_preview.scale, 0.5f);
    EXPECT_EQ(world.hd_preview.package.head_frames.size(), kHdHeadFrameCount);

    world.hd_preview.pose = 40;
    // The pose and the texture are markers. They must survive the failed load of an absent file
    // and be gone after the next successful one, which sets the pose to -1 and brings pictures
    // without textures.
    world.hd_preview.package.body_frames[0].texture = Texture();
    EXPECT_FALSE(LoadHdPreview(world, temp / "absent.dat", 1.0, error));
    EXPECT_EQ(world.hd_preview.pose, 40);  // nothing changes on failure
    EXPECT_NE(world.hd_preview.package.body_frames[0].texture, nullptr);

    ASSERT_TRUE(LoadHdPreview(world, RgbaPackage("second.dat", 2), 1.0, error)) << error;
    EXPECT_EQ(world.hd_preview.scale, 1.0f);
    EXPECT_EQ(world.hd_preview.pose, -1);
    EXPECT_EQ(world.hd_preview.package.body_frames[0].texture, nullptr);
}

TEST_F(WorldHdTest, LookRegistryIsReplacedOnlyBySuccess) {
    RgbaPackage("knight.dat");
    // The registry names its package by file name only; the entry's package_path must come out as
    // a path that opens, since the test loads the package from it.
    const auto registry = temp.Write("looks.txt", "format=1\n59=knight.dat\n");
    ASSERT_TRUE(LoadHdLookRegistry(world, registry, error)) << error;
    ASSERT_TRUE(world.hd_look_registry.contains(59));
    // This reference points into the registry and ends with the next successful load, so the
    // checks further down look the entry up again.
    HdLookRegistryEntry& entry = world.hd_look_registry.at(59);
    ASSERT_TRUE(LoadHdRgbaPackage(entry.package_path, entry.package, error)) << error;

    // Without the format line the file is refused, and the old entry keeps even the package that
    // was loaded into it.
    EXPECT_FALSE(LoadHdLookRegistry(world, temp.Write("bad.txt", "59=knight.dat\n"), error));
    EXPECT_EQ(error, "HD registry tidak lengkap.");
    EXPECT_EQ(world.hd_look_registry.at(59).package.body_frames.size(), kHdBodyFrameCount);
    // A registry larger than any (64 GiB, sparse: a damaged disk) is not read: it cannot be read whole.
    const auto huge = temp.Write("huge.txt", "format=1\n59=knight.dat\n");
    TempFolder::GrowToDamagedSize(huge);
    EXPECT_FALSE(LoadHdLookRegistry(world, huge, error));
    EXPECT_EQ(error, "HD registry tidak lengkap.");
    EXPECT_TRUE(world.hd_look_registry.contains(59));

    world.hd_look_registry.at(59).package.head_frames[3].texture = Texture();
    // A successful load replaces the whole registry and does not merge: look 59 is gone. Look 60
    // knows its package but has no pictures yet, as reading the registry does not load packages.
    ASSERT_TRUE(LoadHdLookRegistry(world, temp.Write("new.txt", "format=1\n60=knight.dat\n"), error)) << error;
    EXPECT_FALSE(world.hd_look_registry.contains(59));
    EXPECT_TRUE(world.hd_look_registry.at(60).package.body_frames.empty());
}

TEST_F(WorldHdTest, ReleasingTexturesClearsTheBanksAndKeepsThePackages) {
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    const auto path = Package("HDCharacters.dat", 2);
    ASSERT_TRUE(LoadHdAssetBank(world, path, error)) << error;
    ASSERT_TRUE(LoadMantleBank(world, path, error)) << error;
    ASSERT_TRUE(LoadCrownBank(world, path, error)) << error;
    HdModel* model = GetHdModel(world.hd_bank, 0, 1);
    ASSERT_NE(model, nullptr);
    // Puts a texture into the cached model as if it had been drawn. The final 16 is its size, 2 *
    // 2 pixels of 4 bytes, and the bank's total is set to match, since no real upload has counted
    // it.
    model->frame_textures[5] = {Texture(), 0, 0, 2, 2, 1, 16};
    world.hd_bank.texture_bytes = 16;
    ASSERT_TRUE(LoadHdPreview(world, RgbaPackage("preview.dat"), 0.75, error)) << error;
    world.hd_preview.package.head_frames[0].texture = Texture();
    world.hd_preview.pose = 12;
    ASSERT_TRUE(LoadHdLookRegistry(world, temp.Write("looks.txt", "format=1\n3=preview.dat\n"), error)) << error;
    HdLookRegistryEntry& entry = world.hd_look_registry.at(3);
    ASSERT_TRUE(LoadHdRgbaPackage(entry.package_path, entry.package, error)) << error;
    entry.package.body_frames[9].texture = Texture();

    // After this call the model pointer must not be used: the banks are emptied together with
    // their cached models. The preview and the registry lose only their textures.
    ReleaseWorldTextures(world);
    EXPECT_FALSE(IsHdAssetBankLoaded(world));
    EXPECT_FALSE(IsCrownBankLoaded(world));
    // Look 1000 is valid only while the mantle bank is loaded, so this shows that the bank is
    // gone.
    EXPECT_FALSE(IsValidMantleLook(world, 1000));
    EXPECT_EQ(GetHdCachedModelCount(world), 0u);
    EXPECT_EQ(world.hd_bank.texture_bytes, 0u);
    EXPECT_EQ(world.hd_preview.package.head_frames[0].texture, nullptr);
    EXPECT_EQ(world.hd_preview.package.head_frames.size(), kHdHeadFrameCount);  // the pictures stay
    EXPECT_EQ(world.hd_preview.scale, 0.75f);
    EXPECT_EQ(world.hd_preview.pose, -1);
    EXPECT_EQ(world.hd_look_registry.at(3).package.body_frames[9].texture, nullptr);

    ASSERT_TRUE(LoadHdAssetBank(world, path, error)) << error;  // loaded again after a release
    EXPECT_NE(GetHdModel(world.hd_bank, 0, 1), nullptr);
}

}  // namespace
