// The character, look and world scene pages as a player's capture runs them on the sample install: each family's
// page is set up and saved as the HD detail picture, and the live mantle page without the mantle package ends the
// start-up with the dispatcher's text.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "tests/client/startup/staged_install.h"

namespace fs = std::filesystem;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(PreviewPageCapture, EachFamilyIsCapturedOnTheSampleInstall) {
    const struct {
        const char* page;
        const char* options;
    } cases[] = {
        {"halloween-review-solo-player-mount58", "--body-style 5 --head-style 3"},
        {"salon-full-face-0", ""},
        {"monster-grid", "--monster-look 14"},
        {"mantle-live", ""},
        {"playerprofile-skin", "--body-style 12"},
        {"effect107front", ""},
        {"effect247", ""},
        {"halloween-penduduk-candle-blind", ""},
        {"tab-npc-human", ""},
    };
    StagedInstall install;
    for (const auto& c : cases) {
        const fs::path bmp = install.Scratch(std::string(c.page) + ".bmp");
        const ProgramRun run = install.Run(ArgumentList(
            {{"--full-ui-demo", "--ui-page", c.page}, Words(c.options), {"--capture", platform::PathText(bmp)}}));
        EXPECT_EQ(run.code, 0) << c.page << "\n" << run.output;
        EXPECT_TRUE(Contains(run.output, "HD DETAIL CAPTURE OK: " + platform::PathText(bmp) + "\n"))
            << c.page << run.output;
        SDL_Surface* picture = SDL_LoadBMP(platform::PathText(bmp).c_str());
        ASSERT_NE(picture, nullptr) << c.page;
        EXPECT_EQ(picture->w, 1408) << c.page;
        EXPECT_EQ(picture->h, 960) << c.page;
        SDL_FreeSurface(picture);
    }
}

TEST(PreviewPageCapture, TheLiveMantleWithoutItsPackageEndsTheStartUp) {
    StagedInstall install;
    install.Remove("data/Mantle.dat");
    const fs::path bmp = install.Scratch("mantle.bmp");
    // The data folder named, so that the install's own folder (without the package) is read.
    const ProgramRun run = install.Run({"--data-root", platform::PathText(install.DataFolder()), "--full-ui-demo",
                                        "--ui-page", "mantle-live", "--capture", platform::PathText(bmp)});
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "ERROR: Look mantle 0x8E di luar aset client.\n")) << run.output;
    EXPECT_FALSE(fs::exists(bmp));
}

}  // namespace
