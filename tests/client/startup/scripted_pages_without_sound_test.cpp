// The scripted pages that check the sounds the client asks for, on a machine where no sound device opens: what they
// check is what the client asked for, played or not, so their verdict is the same as with a sound device.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/client/startup/staged_install.h"

namespace {

struct SilentPage {
    const char* page;
    std::vector<std::string> lines;  // each must appear in the standard output, in this order
};

const SilentPage kSilentPages[] = {
    {"controls-mouse-stability", {"CONTROLS OK: controls-mouse-stability ", " ui-clicks=2 "}},
    {"controls-enter-off-shortcuts", {"CONTROLS OK: controls-enter-off-shortcuts ", " ui-clicks=1 "}},
    {"controls-ui-clicks", {"CONTROLS OK: controls-ui-clicks ", " ui-clicks=6 "}},
    {"login-controls-sound", {"LOGIN CONTROLS OK: clicks=9 focus=1 country=2 totem=1\n"}},
    {"logout-login", {"LOGOUT MUSIC OK\n"}},
    {"logout-shiftq", {"LOGOUT MUSIC OK\n"}},
    {"interaction-toolbar-x", {"INTERACTION OK: interaction-toolbar-x\n"}},
    {"interaction-reconnect", {"INTERACTION OK: interaction-reconnect\n"}},
};

void PrintTo(const SilentPage& c, std::ostream* out) {
    *out << c.page;
}

class ScriptedPageWithoutSound : public testing::TestWithParam<SilentPage> {};

TEST_P(ScriptedPageWithoutSound, GivesTheVerdictOfTheSoundsAskedFor) {
    const SilentPage& c = GetParam();
    StagedInstall install;
    const std::string capture = platform::PathText(install.Scratch(std::string(c.page) + ".bmp"));
    const std::string graphics = platform::PathText(install.Scratch("graphics.ini"));
    // SDL's file-writing driver with a file it cannot make: the mixer cannot open, as on a machine without a sound
    // device, wherever the test runs.
    const std::string device = platform::PathText(install.Scratch("no-folder") / "sound.raw");
    const ProgramRun run =
        install.Run({"--full-ui-demo", "--ui-page", c.page, "--graphics-settings-file", graphics, "--capture", capture},
                    {{"SDL_AUDIODRIVER", "disk"}, {"SDL_DISKAUDIOFILE", device}});
    ASSERT_TRUE(Contains(run.output, "[Audio] SDL_mixer tidak tersedia: ")) << run.output;
    EXPECT_EQ(run.code, 0) << run.output;
    std::size_t from = 0;
    for (const std::string& line : c.lines) {
        const std::size_t at = run.output.find(line, from);
        ASSERT_NE(at, std::string::npos) << "missing " << line << " in\n" << run.output;
        from = at + line.size();
    }
}

INSTANTIATE_TEST_SUITE_P(Pages, ScriptedPageWithoutSound, testing::ValuesIn(kSilentPages),
                         [](const testing::TestParamInfo<SilentPage>& param) {
                             std::string name = param.param.page;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

}  // namespace
