// The login and logout pages as a player's capture run plays them on the sample install: each page's clicks and keys
// go through the client's own event routing in its one frame, and the page prints its one result line (or none)
// and exits with its verdict, always leaving its picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "client/shell/settings/renderer_settings.h"
#include "tests/client/startup/staged_install.h"

namespace fs = std::filesystem;

namespace {

struct PageCase {
    const char* page;
    const char* options;  // besides the capture and the graphics settings file; "%STUDY%" names the head study
    const char* result;   // the one result line; empty: none
    int code;
};

void PrintTo(const PageCase& c, std::ostream* out) {
    *out << c.page << " " << c.options;
}

constexpr const char* kResultStarts[] = {"LOGIN CONTROLS ", "GRAPHICS INPUT ", "GRAPHICS WORLD ",
                                         "HEAD STUDY ",     "NEW ONLY ",       "LOGOUT MUSIC "};

std::vector<std::string> ResultLines(const std::string& output) {
    std::vector<std::string> lines;
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);) {
        for (const char* start : kResultStarts) {
            if (line.starts_with(start)) lines.push_back(line);
        }
    }
    return lines;
}

// The options' words with every `name` among them standing for `value`.
Arguments Substitute(const std::string& options, const std::string& name, const std::string& value) {
    Arguments words = Words(options);
    std::replace(words.begin(), words.end(), name, value);
    return words;
}

struct PageRun {
    ProgramRun run;
    fs::path capture;
    fs::path graphics;
};

PageRun RunPage(const StagedInstall& install, const PageCase& c) {
    PageRun page;
    page.capture = install.Scratch(std::string(c.page) + ".bmp");
    page.graphics = install.Scratch("graphics.ini");
    const std::string study = platform::PathText(install.Root() / "data" / "HeadStudy.dat");
    std::string errors;
    page.run = install.Run(ArgumentList({{"--full-ui-demo", "--ui-page", c.page},
                                         Substitute(c.options, "%STUDY%", study),
                                         {"--graphics-settings-file", platform::PathText(page.graphics), "--capture",
                                          platform::PathText(page.capture)}}),
                           {}, errors);
    page.run.output += errors.empty() ? "" : "\n[stderr]\n" + errors;
    return page;
}

void ExpectVerdict(const PageRun& page, const PageCase& c) {
    const std::vector<std::string> lines = ResultLines(page.run.output.substr(0, page.run.output.find("[stderr]")));
    if (*c.result == '\0') {
        EXPECT_TRUE(lines.empty()) << page.run.output;
    } else {
        ASSERT_EQ(lines.size(), 1u) << page.run.output;
        EXPECT_EQ(lines[0], c.result) << page.run.output;
    }
    EXPECT_EQ(page.run.code, c.code) << page.run.output;
    EXPECT_TRUE(fs::is_regular_file(page.capture)) << page.run.output;
}

class ScriptedLoginPage : public testing::TestWithParam<PageCase> {};

TEST_P(ScriptedLoginPage, PrintsItsResultAndExitsWithIt) {
    const PageCase& c = GetParam();
    const StagedInstall install;
    const PageRun page = RunPage(install, c);
    ExpectVerdict(page, c);
    // The graphics pages write the profile they chose into the file named for the run, and only there.
    const std::string name = c.page;
    if (name.starts_with("login-graphics-") && c.code == 0) {
        ASSERT_TRUE(fs::exists(page.graphics)) << page.run.output;
        EXPECT_EQ(ReadGraphicsProfile(page.graphics), name.ends_with("-hd"));
    }
    EXPECT_FALSE(fs::exists(install.Root() / "config" / "graphics.ini"));
    // A capture run keeps the control options as they are, the logout's save included.
    EXPECT_FALSE(fs::exists(install.Root() / "config" / "control_options.ini"));
}

INSTANTIATE_TEST_SUITE_P(
    Pages, ScriptedLoginPage,
    testing::Values(
        // The pages that only show the login screens print nothing.
        PageCase{"login-boot", "", "", 0}, PageCase{"login-new-popup", "", "", 0},
        PageCase{"login-existing-ok", "", "", 0}, PageCase{"login-staff-3", "", "", 0},
        PageCase{"login-controls-sound", "", "LOGIN CONTROLS OK: clicks=9 focus=1 country=2 totem=1", 0},
        PageCase{"login-graphics-key-hd", "--graphics-profile classic", "GRAPHICS INPUT OK: hd", 0},
        PageCase{"login-graphics-click-hd", "--graphics-profile classic", "GRAPHICS INPUT OK: hd", 0},
        PageCase{"login-graphics-click-classic", "", "GRAPHICS INPUT OK: classic", 0},
        PageCase{"login-graphics-world-hd", "--graphics-profile classic", "GRAPHICS WORLD OK", 0},
        PageCase{"login-graphics-world-classic", "", "GRAPHICS WORLD OK", 0},
        PageCase{"login-new-only", "", "NEW ONLY OK", 0},
        // With the graphics choice offered the page is not the plain new-character run.
        PageCase{"login-new-only", "--graphics-choice-preview", "NEW ONLY FAILED", 1},
        PageCase{"login-new-study-input", "--head-study %STUDY% --head-study-new", "HEAD STUDY INPUT OK", 0},
        PageCase{"login-new-study-input", "", "HEAD STUDY INPUT FAILED", 1},
        PageCase{"login-new-study-submit", "--head-study %STUDY%", "HEAD STUDY OFFLINE OK", 0},
        PageCase{"login-new-study-submit", "", "HEAD STUDY OFFLINE FAILED", 1},
        PageCase{"logout-login", "", "LOGOUT MUSIC OK", 0}, PageCase{"logout-shiftq", "", "LOGOUT MUSIC OK", 0}));

// Without the HD characters the run draws classic: the check fails, and the picture is still saved.
TEST(ScriptedLoginPages, NewOnlyFailsWithoutTheHdCharacters) {
    const StagedInstall install(false);
    install.Remove("data/HDCharacters.dat");
    const PageCase c{"login-new-only", "", "NEW ONLY FAILED", 1};
    ExpectVerdict(RunPage(install, c), c);
}

}  // namespace
