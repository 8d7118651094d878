// The controls pages of the text selection, the clipboard, the single keys, the mouse gates and the inventory
// commands, run as a player's capture run runs them on the sample install: each page prints its measurement lines
// and exactly one result line on the standard output, and its exit code follows the check. The inventory command
// pages compare the recorded request frame byte for byte inside the client, so "CONTROLS OK" there means the exact
// frame went out.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/client/startup/staged_install.h"

namespace {

struct ControlsPage {
    const char* page;
    const char* options;
    std::vector<std::string> lines;  // each must appear in the standard output, in this order
    int code;
};

const ControlsPage kPages[] = {
    // Inventory commands: one frame (checked byte for byte by the page) or none.
    {"controls-command-w", "", {"INVENTORY COMMAND packets=1\n", "CONTROLS OK: controls-command-w "}, 0},
    {"controls-command-wear", "", {"INVENTORY COMMAND packets=1\n", "CONTROLS OK: controls-command-wear "}, 0},
    {"controls-command-e", "", {"INVENTORY COMMAND packets=1\n", "CONTROLS OK: controls-command-e "}, 0},
    {"controls-command-t", "", {"INVENTORY COMMAND packets=1\n", "CONTROLS OK: controls-command-t "}, 0},
    {"controls-command-h", "", {"INVENTORY COMMAND packets=1\n", "CONTROLS OK: controls-command-h "}, 0},
    {"controls-command-stack", "", {"INVENTORY COMMAND packets=1\n", "CONTROLS OK: controls-command-stack "}, 0},
    {"controls-command-barehand", "", {"INVENTORY COMMAND packets=1\n", "CONTROLS OK: controls-command-barehand "}, 0},
    {"controls-command-gold", "", {"INVENTORY COMMAND packets=1\n", "CONTROLS OK: controls-command-gold "}, 0},
    {"controls-command-throw-yes",
     "",
     {"INVENTORY COMMAND packets=1\n", "CONTROLS OK: controls-command-throw-yes "},
     0},
    {"controls-command-throw-no", "", {"INVENTORY COMMAND packets=0\n", "CONTROLS OK: controls-command-throw-no "}, 0},
    {"controls-command-cancel", "", {"INVENTORY COMMAND packets=0\n", "CONTROLS OK: controls-command-cancel "}, 0},

    // Text selection and the clipboard.
    {"controls-mail-editor-top", "", {"CONTROLS OK: controls-mail-editor-top "}, 0},
    {"controls-mail-editor-bottom", "", {"CONTROLS OK: controls-mail-editor-bottom "}, 0},
    {"controls-board-editor-top", "", {"CONTROLS OK: controls-board-editor-top "}, 0},
    {"controls-board-editor-bottom", "", {"CONTROLS OK: controls-board-editor-bottom "}, 0},
    {"controls-mailread-clipboard", "", {"CONTROLS OK: controls-mailread-clipboard "}, 0},
    {"controls-mail-clipboard", "", {"CONTROLS OK: controls-mail-clipboard "}, 0},
    {"controls-board-clipboard", "", {"CONTROLS OK: controls-board-clipboard "}, 0},
    {"controls-spell-clipboard", "", {"CONTROLS OK: controls-spell-clipboard "}, 0},
    {"controls-script-clipboard", "", {"CONTROLS OK: controls-script-clipboard "}, 0},
    {"controls-cut", "", {"CONTROLS OK: controls-cut "}, 0},

    // The other keys and the mouse gates.
    {"controls-enter-on", "", {"CONTROLS OK: controls-enter-on "}, 0},
    {"controls-enter-off", "", {"CONTROLS OK: controls-enter-off "}, 0},
    {"controls-enter-off-shortcuts", "", {"CONTROLS OK: controls-enter-off-shortcuts ", " ui-clicks=1 "}, 0},
    {"controls-macro-hold", "", {"MACRO HOLD sends=4\n", "CONTROLS OK: controls-macro-hold "}, 0},
    {"controls-mouse-stability", "", {"CONTROLS OK: controls-mouse-stability ", " ui-clicks=2 "}, 0},
    {"controls-help", "", {"CONTROLS OK: controls-help "}, 0},
    {"controls-open", "", {"CONTROLS OK: controls-open "}, 0},
    {"controls-ui-clicks", "", {"CONTROLS OK: controls-ui-clicks ", " items=0 refresh=0 ui-clicks=6 "}, 0},
    {"controls-userlist", "", {"CONTROLS OK: controls-userlist ", " items=0 "}, 0},
    {"controls-refresh", "", {"CONTROLS OK: controls-refresh ", " items=0 refresh=2 "}, 0},
    {"controls-userlist-whisper",
     "",
     {"USERLIST DOUBLE CLICK whisper recipient=Tavri\n", "CONTROLS OK: controls-userlist-whisper "},
     0},
    {"controls-group-bottom", "", {"CONTROLS OK: controls-group-bottom ", " group-offset=9\n"}, 0},
    {"controls-group-top", "", {"CONTROLS OK: controls-group-top ", " group-offset=0\n"}, 0},
    {"controls-item-single", "", {"CONTROLS OK: controls-item-single ", " items=0 "}, 0},
    {"controls-item-double", "", {"CONTROLS OK: controls-item-double ", " items=1 "}, 0},
    {"controls-item-ctrl", "", {"CONTROLS OK: controls-item-ctrl ", " items=1 "}, 0},
    {"controls-item-off", "", {"CONTROLS OK: controls-item-off ", " items=1 "}, 0},
};

// The page's name stands for the case in the test's name and its messages.
void PrintTo(const ControlsPage& c, std::ostream* out) {
    *out << c.page;
}

class ScriptedControlsKeys : public testing::TestWithParam<ControlsPage> {};

std::size_t CountLinesStarting(const std::string& text, const std::string& start) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); at = text.find('\n', at) + 1) {
        if (text.compare(at, start.size(), start) == 0) ++count;
        if (text.find('\n', at) == std::string::npos) break;
    }
    return count;
}

TEST_P(ScriptedControlsKeys, PrintsItsLinesAndExitsWithItsVerdict) {
    const ControlsPage& c = GetParam();
    StagedInstall install;
    const std::string capture = platform::PathText(install.Scratch(std::string(c.page) + ".bmp"));
    const std::string graphics = platform::PathText(install.Scratch("graphics.ini"));
    std::string errors;
    const ProgramRun run = install.Run(ArgumentList({{"--full-ui-demo", "--ui-page", c.page},
                                                     Words(c.options),
                                                     {"--graphics-settings-file", graphics, "--capture", capture}}),
                                       {}, errors);
    EXPECT_EQ(run.code, c.code) << run.output << errors;
    std::size_t from = 0;
    for (const std::string& line : c.lines) {
        const std::size_t at = run.output.find(line, from);
        ASSERT_NE(at, std::string::npos) << "missing " << line << " in\n" << run.output << errors;
        from = at + line.size();
    }
    EXPECT_EQ(CountLinesStarting(run.output, "CONTROLS "), 1u) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Pages, ScriptedControlsKeys, testing::ValuesIn(kPages),
                         [](const testing::TestParamInfo<ControlsPage>& param) {
                             std::string name = param.param.page;
                             for (char& ch : name) {
                                 if (ch == '-') ch = '_';
                             }
                             return name;
                         });

}  // namespace
