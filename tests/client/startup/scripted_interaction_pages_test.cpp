// The interaction pages and the input regression pages as a player's capture run plays them on the sample install:
// the events go through the client's own routing in the first frame, and each page prints exactly one result line
// and exits with its verdict, writing its picture either way.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/startup/staged_install.h"

namespace fs = std::filesystem;

namespace {

struct InteractionPage {
    const char* page;
    const char* line;  // the whole result line
    int code;
};

// The lines of the output that start with the family's text.
std::vector<std::string> InteractionLines(const std::string& output) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < output.size()) {
        std::size_t end = output.find('\n', start);
        if (end == std::string::npos) end = output.size();
        const std::string line = output.substr(start, end - start);
        if (line.starts_with("INTERACTION ") || line.starts_with("INPUT REGRESSION ")) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

void ExpectPages(const std::vector<InteractionPage>& cases) {
    StagedInstall install;
    const fs::path graphics = install.TempRoot() / "graphics.ini";
    for (const InteractionPage& c : cases) {
        const fs::path bmp = install.Scratch(std::string(c.page) + ".bmp");
        const ProgramRun run = install.Run({"--full-ui-demo", "--ui-page", c.page, "--graphics-settings-file",
                                            platform::PathText(graphics), "--capture", platform::PathText(bmp)});
        EXPECT_EQ(run.code, c.code) << c.page << "\n" << run.output;
        EXPECT_EQ(InteractionLines(run.output), std::vector<std::string>{c.line}) << c.page << "\n" << run.output;
        EXPECT_TRUE(fs::exists(bmp)) << c.page;
    }
}

TEST(ScriptedInteractionPages, TargetingAndSpellsGoThroughTheRouting) {
    ExpectPages({
        {"interaction-tab-spell", "INTERACTION OK: interaction-tab-spell", 0},
        {"interaction-loop", "INTERACTION OK: interaction-loop", 0},
        {"interaction-click-spell", "INTERACTION OK: interaction-click-spell", 0},
        {"interaction-look-ahead", "INTERACTION OK: interaction-look-ahead", 0},
    });
}

TEST(ScriptedInteractionPages, WhisperPromptsAndTheMuteKey) {
    ExpectPages({
        {"interaction-empty-recipient", "INTERACTION OK: interaction-empty-recipient", 0},
        {"interaction-empty-message", "INTERACTION OK: interaction-empty-message", 0},
        {"interaction-whisper-reply", "INTERACTION OK: interaction-whisper-reply", 0},
        {"interaction-f7-on", "INTERACTION OK: interaction-f7-on", 0},
        {"interaction-f7-off", "INTERACTION OK: interaction-f7-off", 0},
        // A name of the family without a check of its own reports how the set-up went.
        {"interaction-unknown", "INTERACTION OK: interaction-unknown", 0},
    });
}

TEST(ScriptedInteractionPages, TheQuitButtonAndTheReconnectPromptReturnToTheLoginMenu) {
    ExpectPages({
        {"interaction-toolbar-x", "INTERACTION OK: interaction-toolbar-x", 0},
        {"interaction-reconnect", "INTERACTION OK: interaction-reconnect", 0},
    });
}

TEST(ScriptedInputRegressionPages, TextFieldsAndTheSpellPrompt) {
    ExpectPages({
        {"chat-forward-delete", "INPUT REGRESSION OK: chat-forward-delete", 0},
        {"spellprefix-Q", "INPUT REGRESSION OK: spellprefix-Q", 0},
        {"spellprefix-b", "INPUT REGRESSION OK: spellprefix-b", 0},
        // No slot holds a spell for a digit: the check fails, and the run says so in its exit code.
        {"spellprefix-1", "INPUT REGRESSION FAILED: spellprefix-1", 1},
        {"mailcompose-newline", "INPUT REGRESSION OK: mailcompose-newline", 0},
        {"boardcompose-newline", "INPUT REGRESSION OK: boardcompose-newline", 0},
    });
}

TEST(ScriptedInputRegressionPages, EnterOnATabbedNpcClicksItOnce) {
    ExpectPages({
        {"tab-npc-human", "INPUT REGRESSION OK: tab-npc-human click-count=1 target=c0000001", 0},
        {"tab-npc-temp", "INPUT REGRESSION OK: tab-npc-temp click-count=1 target=d0001234", 0},
        {"tab-npc-locked", "INPUT REGRESSION OK: tab-npc-locked click-count=1 target=c0000016", 0},
        {"tab-npc-spell", "INPUT REGRESSION OK: tab-npc-spell click-count=0 target=0", 0},
        {"tab-npc-chat", "INPUT REGRESSION OK: tab-npc-chat click-count=0 target=0", 0},
    });
}

}  // namespace
