/*
 * Sets up and takes down what the check groups of the self-test share, and words their report
 * lines. One state record carries it all: the temporary folder is made at the first request for a
 * path, the audio bracket opens and closes under a single flag, and the release at the end of a
 * run empties the record whatever the result was.
 */
#include "client/selftest/self_test_state.h"

#include <SDL.h>

#include <cstdio>
#include <string>

#include "client/render/interface_assets/ui_textures.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "common/terminal_text.h"
#include "platform/fs.h"
#include "platform/remove_tree.h"

ScratchWorld::ScratchWorld() {
    InitWorldView(view);
    ConstructWorldState(world, view);
    ConstructProtocolSession(session, world);
    InitUiState(ui);
}

ScratchWorld::~ScratchWorld() {
    // The session goes first because it was built over the world, and the view last because the
    // world is bound to it.
    DestroyProtocolSession(session);
    DestroyUiState(ui);
    DestroyWorldView(view);
}

bool MakeSelfTestTempPath(SelfTestState& state, std::string_view name, std::filesystem::path& path,
                          std::string& error) {
    if (state.temp_folder.empty()) {
        state.temp_folder = platform::MakePrivateTempFolder("tavri-selftest-");
        if (state.temp_folder.empty()) {
            error = "folder sementara self-test tidak dapat dibuat.";
            return false;
        }
    }
    path = state.temp_folder / name;
    return true;
}

bool OpenSelfTestAudio(SelfTestContext& context, SelfTestState& state, std::string& error) {
    if (state.audio_open) return true;
    // An override, so that a driver named in the environment cannot reach a real device.
    SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    // A mixer that does not open takes the subsystem down again right here: audio_open is still
    // false, so a later close would do nothing.
    if (!InitAudio(context.audio, error)) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    state.audio_open = true;
    return true;
}

void CloseSelfTestAudio(SelfTestContext& context, SelfTestState& state) {
    if (!state.audio_open) return;
    ShutdownAudio(context.audio);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.audio_open = false;
}

void ReleaseSelfTestState(SelfTestContext& context, SelfTestState& state, bool passed) {
    CloseSelfTestAudio(context, state);
    state.npc_world.reset();
    state.status_world.reset();
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity.
    std::vector<std::uint8_t>().swap(state.second_profile_packet);
    std::vector<std::uint8_t>().swap(state.mail_view_packet);
    state.word_macro_folder.clear();
    if (passed && !state.temp_folder.empty()) platform::RemoveTree(state.temp_folder);
    state.temp_folder.clear();
}

void ReportSelfTestOk(std::string_view text) {
    PrintTerminalLine(stdout, std::string("SELF-TEST OK: ").append(text));
    std::fflush(stdout);
}

bool ReportSelfTestFailure(std::string_view text) {
    std::fflush(stdout);
    PrintTerminalLine(stderr, std::string("SELF-TEST FAILED: ").append(text));
    std::fflush(stderr);
    return false;
}
