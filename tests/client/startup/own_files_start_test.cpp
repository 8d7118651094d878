// The client's start with its own files in shapes it cannot use, as a player's install may come to hold them: a
// window size larger than the system takes falls back to the default size, and a FIFO in place of a settings file
// is refused without waiting and counts as missing. Each says so in one line and the start goes on. A start that
// waited would be ended after a minute, so these runs always end.
#include <gtest/gtest.h>

#include <SDL.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <filesystem>
#include <string>

#include "tests/client/startup/staged_install.h"

namespace fs = std::filesystem;

namespace {

struct OversizedWindow {
    const char* name;
    bool per_user;     // window-last.ini in the per-user folder, else a file of the install
    const char* file;  // below that folder
    const char* text;
    const char* lines;  // the replaced sizes, each once, in the order the start meets them
};

const OversizedWindow kOversizedWindows[] = {
    // SDL refuses a side above 16384: both remembered sizes are replaced, each in a line of its own.
    {"RememberedSizes", true, "TavriClassic/window-last.ini",
     "width=20000\nheight=15000\ngame_width=22000\ngame_height=15000\n",
     "[Startup] Ukuran jendela 20000x15000 melebihi yang diterima sistem (paling besar 16384x16384); memakai "
     "968x660.\n"
     "[Startup] Ukuran jendela 22000x15000 melebihi yang diterima sistem (paling besar 16384x16384); memakai "
     "968x660.\n"},
    // The preset has no upper bound of its own; the start-up window takes it, snapped to the game's grid.
    {"PresetSize", false, "config/window.ini", "width=33000\nheight=22500\n",
     "[Startup] Ukuran jendela 33000x22500 melebihi yang diterima sistem (paling besar 16384x16384); memakai "
     "968x660.\n"},
};

void PrintTo(const OversizedWindow& c, std::ostream* out) {
    *out << c.name;
}

class OversizedWindowStart : public testing::TestWithParam<OversizedWindow> {};

TEST_P(OversizedWindowStart, FallsBackToTheDefaultSizeAndSaysSo) {
    const OversizedWindow& c = GetParam();
    StagedInstall install;
    if (c.per_user) {
        fs::create_directories((install.Scratch("user") / c.file).parent_path());
        std::ofstream(install.Scratch("user") / c.file, std::ios::binary) << c.text;
    } else {
        install.Replace(c.file, c.text);
    }
    const ProgramRun run = install.Run({"--startup-check"});
    EXPECT_EQ(run.code, 0) << run.output;
    std::string replaced;
    for (std::size_t at = run.output.find("[Startup] Ukuran jendela "); at != std::string::npos;
         at = run.output.find("[Startup] Ukuran jendela ", at + 1)) {
        replaced += run.output.substr(at, run.output.find('\n', at) + 1 - at);
    }
    EXPECT_EQ(replaced, c.lines) << run.output;
    EXPECT_TRUE(Contains(run.output, "[Startup] first-frame-ms=")) << run.output;
    EXPECT_FALSE(Contains(run.output, "ERROR: ")) << run.output;

    // The start-up window opens at the default size.
    const fs::path bmp = install.Scratch("loading.bmp");
    ASSERT_EQ(install.Run({"--startup-check", "--ui-page", "loading-art", "--capture", platform::PathText(bmp)}).code,
              0);
    SDL_Surface* picture = SDL_LoadBMP(platform::PathText(bmp).c_str());
    ASSERT_NE(picture, nullptr) << SDL_GetError();
    EXPECT_EQ(picture->w, 968);
    EXPECT_EQ(picture->h, 660);
    SDL_FreeSurface(picture);
    EXPECT_TRUE(install.TempEmpty());
}

INSTANTIATE_TEST_SUITE_P(OwnFiles, OversizedWindowStart, testing::ValuesIn(kOversizedWindows),
                         [](const testing::TestParamInfo<OversizedWindow>& param) { return param.param.name; });

#ifndef _WIN32  // FIFOs are Linux's
struct FifoSettingsFile {
    const char* name;
    bool per_user;
    const char* file;
    const char* setup;  // shell lines before the start
    const char* line;   // a further line the start prints, showing what it read instead
};

const FifoSettingsFile kFifoSettingsFiles[] = {
    {"RememberedSizes", true, "TavriClassic/window-last.ini", "", "[Startup] first-frame-ms="},
    {"WindowPreset", false, "config/window.ini", "", "[Startup] first-frame-ms="},
    // Counted as missing, the strict reader leaves the server to the package's own settings.
    {"ServerSettings", false, "config/server.ini", "", "[Startup] first-frame-ms="},
    {"CustomOptions", false, "config/custom_options.ini", "", "[Startup] first-frame-ms="},
    {"ControlOptions", false, "config/control_options.ini", "", "[Startup] first-frame-ms="},
    // The per-user choice counts as missing, so the portable one is taken.
    {"RendererChoice", true, "TavriClassic/renderer.ini",
     "export SDL_RENDER_DRIVER=\nmkdir -p \"$INSTALL/config\"\necho driver=software "
     ">\"$INSTALL/config/renderer.ini\"\n",
     "[Render] requested=software settings=portable\n"},
};

void PrintTo(const FifoSettingsFile& c, std::ostream* out) {
    *out << c.name;
}

class FifoSettingsStart : public testing::TestWithParam<FifoSettingsFile> {};

TEST_P(FifoSettingsStart, RefusesItWithoutWaitingAndGoesOn) {
    const FifoSettingsFile& c = GetParam();
    StagedInstall install;
    const fs::path fifo = (c.per_user ? install.Scratch("user") : install.Root()) / c.file;
    if (!c.per_user) install.Remove(c.file);
    fs::create_directories(fifo.parent_path());
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);

    const ProgramRun run = install.RunScript("INSTALL='" + install.Root().string() + "'\n" + c.setup +
                                             "exec timeout -k 5 60 \"$CLIENT\" --startup-check\n");
    EXPECT_EQ(run.code, 0) << run.output;
    const std::string refused = "[Settings] " + fifo.string() + ": bukan file biasa; dianggap tidak ada.\n";
    EXPECT_EQ(CountOf(run.output, refused), 1u) << run.output;
    EXPECT_EQ(CountOf(run.output, "[Settings] "), 1u) << run.output;
    EXPECT_TRUE(Contains(run.output, c.line)) << run.output;
    EXPECT_FALSE(Contains(run.output, "ERROR: ")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

INSTANTIATE_TEST_SUITE_P(OwnFiles, FifoSettingsStart, testing::ValuesIn(kFifoSettingsFiles),
                         [](const testing::TestParamInfo<FifoSettingsFile>& param) { return param.param.name; });
#endif

}  // namespace
