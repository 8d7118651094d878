// An offline preview on a player's install: its page changes options (titles off, another login, the graphics
// choice), and the player's settings files are byte for byte as they were, with nothing added beside them. The
// next real login must find the player's own settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "tests/client/startup/staged_install.h"

namespace fs = std::filesystem;

namespace {

// Every file below the folders, by path, with its bytes.
std::map<fs::path, std::string> Files(std::initializer_list<fs::path> folders) {
    std::map<fs::path, std::string> files;
    for (const fs::path& folder : folders) {
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
            if (entry.is_regular_file()) files[entry.path()] = TempFolder::Read(entry.path());
        }
    }
    return files;
}

// The player's settings as a few weeks of play leave them: titles on in every file, a base file in the older form
// with a whisper line (which an ordinary run rewrites), a file for "ana", the Classic choice and a window size.
void StagePlayerSettings(const StagedInstall& install) {
    install.Replace("config/control_options.ini", "whisper_1=\"budi\"\ncustom_option_3=1\nfriend_1=\"Sari\"\n");
    install.Replace("config/players/616e61/control_options.ini",
                    "custom_option_3=1\nfriend_1=\"Teman\"\nword_macro_1=\"Salam\"\n");
    install.Replace("config/custom_options.ini", "show_titles=on\nshow_character_names=on\n");
    install.Replace("config/graphics.ini", "[graphics]\nprofile=classic\n");
    const fs::path sizes = install.Scratch("user") / "TavriClassic" / "window-last.ini";
    fs::create_directories(sizes.parent_path());
    std::ofstream(sizes, std::ios::binary) << "width=1034\nheight=705\ngame_width=990\ngame_height=675\n";
}

// What the run did to the files: each one rewritten (with its new bytes), added or removed.
std::string Changes(const std::map<fs::path, std::string>& before, const std::map<fs::path, std::string>& after) {
    std::string changes;
    for (const auto& [path, bytes] : after) {
        const auto old = before.find(path);
        if (old == before.end()) changes += "added " + path.string() + "\n";
        if (old != before.end() && old->second != bytes) changes += "rewritten " + path.string() + ":\n" + bytes;
    }
    for (const auto& [path, bytes] : before) {
        if (!after.contains(path)) changes += "removed " + path.string() + "\n";
    }
    return changes;
}

struct PreviewCase {
    const char* options;
    bool capture;        // else the game window stays until SIGTERM ends the run, as closing it would
    const char* result;  // a line the run prints
};

void PrintTo(const PreviewCase& c, std::ostream* out) {
    *out << c.options << (c.capture ? " --capture" : "");
}

class PreviewRun : public testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewRun, LeavesThePlayersSettingsFilesAsTheyWere) {
    const PreviewCase& c = GetParam();
    const StagedInstall install;
    StagePlayerSettings(install);
    const auto before = Files({install.Root() / "config", install.Scratch("user")});

    ProgramRun run;
    if (c.capture) {
        run =
            install.Run(ArgumentList({Words(c.options), {"--capture", platform::PathText(install.Scratch("a.bmp"))}}));
        EXPECT_EQ(run.code, 0) << run.output;
    } else {
#ifdef _WIN32
        GTEST_SKIP() << "the run in a window is ended by SIGTERM, which Windows has not";
#else
        // The page's options reach the save within a frame; SIGTERM is the quit event, and shutdown saves again.
        run = install.RunScript("\"$CLIENT\" " + std::string(c.options) +
                                " >out 2>&1 &\n"
                                "client=$!\n"
                                "for i in $(seq 1 600); do grep -qs '^\\[Render\\] backend=' out && break; "
                                "sleep 0.05; done\n"
                                "sleep 1.5\n"
                                "kill -TERM $client\n"
                                "wait $client\n"
                                "echo exit=$?\n"
                                "cat out\n");
        EXPECT_TRUE(Contains(run.output, "[Render] backend=")) << run.output;
        EXPECT_TRUE(Contains(run.output, "exit=0\n")) << run.output;
#endif
    }
    EXPECT_TRUE(Contains(run.output, c.result)) << run.output;

    EXPECT_EQ(Changes(before, Files({install.Root() / "config", install.Scratch("user")})), "");
    EXPECT_TRUE(install.TempEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PreviewRun,
    testing::Values(
        // Titles off on the page, in the base file and in the file of the login named.
        PreviewCase{"--full-ui-demo --ui-page character-names-hd", false, "[Render] backend="},
        PreviewCase{"--full-ui-demo --ui-page character-names-hd --username ana", false, "[Render] backend="},
        // The page switches to another login, which saves the previous one's file.
        PreviewCase{"--full-ui-demo --ui-page group-names-hd --username ana", false, "[Render] backend="},
        PreviewCase{"--full-ui-demo --ui-page character-names-hd --username ana", true, "[Render] backend="},
        // The choice goes nowhere without a file named for the run, and still counts.
        PreviewCase{"--full-ui-demo --ui-page login-graphics-key-hd --graphics-profile classic", true,
                    "GRAPHICS INPUT OK: hd\n"},
        PreviewCase{"--full-ui-demo --ui-page login-graphics-world-hd --graphics-profile classic", true,
                    "GRAPHICS WORLD OK\n"}));

}  // namespace
