// The self-test hand-over inside the test process: the runner that main would hand in sees the live objects of the
// start-up, linked to each other, before SDL was ever started; its result is the run's.
#include <gtest/gtest.h>

#include <SDL.h>

#include "client/data/world/world_hd_assets.h"
#include "client/session/world/look_overrides.h"
#include "client/shell/preview/demo_injection.h"
#include "client/shell/startup/client_startup.h"
#include "tests/client/startup/staged_install.h"

namespace fs = std::filesystem;

namespace {

TEST(SelfTestHandOver, TheRunnerGetsTheLiveStoresBeforeSdlStarts) {
    const fs::path data = kSampleInstall / "data" / "client";
    const std::string data_text = platform::PathText(data);
    const char* argv[] = {"Tavri Classic", "--self-test", "--data-root", data_text.c_str()};
    bool ran = false;
    const int code = RunClient(4, argv, [&](SelfTestContext& context) {
        ran = true;
        EXPECT_EQ(SDL_WasInit(0), 0u);
        EXPECT_TRUE(context.options.self_test);
        EXPECT_EQ(context.data_folder, data);
        EXPECT_EQ(context.character_data, data / "char.dat");
        EXPECT_TRUE(context.map_file.empty());
        EXPECT_EQ(context.archives.size(), 9u);
        EXPECT_GT(context.xint_entry_count, 0u);
        EXPECT_EQ(context.interface_frame.width, 704u);
        EXPECT_EQ(context.interface_frame.height, 480u);
        EXPECT_EQ(context.world.view, &context.view);
        EXPECT_EQ(context.session.world, &context.world);
        EXPECT_EQ(context.session.ui, &context.ui);
        EXPECT_EQ(context.session.effects, &context.effects);
        EXPECT_EQ(context.session.audio, &context.audio);
        EXPECT_EQ(context.ui.world, &context.view);
        EXPECT_EQ(context.session.own_id, kDemoOwnId);  // the demo world went through the dispatcher
        EXPECT_GT(GetEffectCount(context.effects), 0u);
        EXPECT_GT(GetSoundArchiveEntryCount(context.audio), 0u);
        EXPECT_FALSE(context.surface_holder);
        EXPECT_FALSE(context.renderer_holder);
        // The HD package is there, yet the self-test runs classic unless told otherwise.
        EXPECT_TRUE(IsHdAssetBankLoaded(context.view));
        EXPECT_FALSE(context.view.hd_profile_active);
        return 3;
    });
    EXPECT_TRUE(ran);
    EXPECT_EQ(code, 3);
    EXPECT_EQ(SDL_WasInit(0), 0u);
}

TEST(SelfTestHandOver, TheCommandLineSetsTheProfileAndTheWorldsDrawingSettings) {
    const std::string data = platform::PathText(kSampleInstall / "data" / "client");
    const char* argv[] = {"Tavri Classic",         "--self-test", "--data-root",      data.c_str(),
                          "--graphics-profile",    "hd",          "--hd-mapped-body", "12",
                          "--weapon-frame-offset", "3",           "--crown-look",     "4"};
    const int code = RunClient(static_cast<int>(std::size(argv)), argv, [](SelfTestContext& context) {
        EXPECT_TRUE(context.view.hd_profile_active);
        EXPECT_EQ(context.view.hd_mapped_body, 12);
        EXPECT_EQ(context.view.weapon_frame_offset, 3);
        EXPECT_EQ(GetLocalCrownLook(context.world), 4);
        return 0;
    });
    EXPECT_EQ(code, 0);
}

}  // namespace
