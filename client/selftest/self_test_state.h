// What a check group of the self-test works with besides the live objects of its context: the runner's state
// record, which holds what one group hands on to a later one and everything the runner opens for the groups (the
// private temporary folder, SDL's audio subsystem), and the two kinds of report line.
//
// A group is a function `bool Group(SelfTestContext&, SelfTestState&)`. It returns true when every check passed,
// after printing its OK lines (if it has any) with ReportSelfTestOk. At the first check that fails it prints that
// check's line with ReportSelfTestFailure and returns false; a silent check returns false without a line. A group
// releases its own scratch objects on every path (locals do); what it hands on lives here until the run ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "client/data/world/world_view.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/world/world_state.h"
#include "client/shell/startup/self_test_context.h"
#include "client/ui/state/ui_state.h"

// A world of the self-test's own: an asset store, a world state bound to it, a session over that world and an
// interface state, each at its start value and linked to nothing else. Destroyed as a whole.
struct ScratchWorld {
    WorldView view;
    WorldState world;
    ProtocolSession session;
    UiState ui;

    ScratchWorld();
    ~ScratchWorld();
    ScratchWorld(const ScratchWorld&) = delete;
    ScratchWorld& operator=(const ScratchWorld&) = delete;
};

struct SelfTestState {
    // Made on first need (MakeSelfTestTempPath); a run that passes removes it, a failing run leaves it with the
    // failing group's files for a person to look at.
    std::filesystem::path temp_folder;

    // Groups 50 to 56 play through the live audio manager on SDL's dummy driver: group 50 opens the bracket, group
    // 56 closes it, and the end of the run closes it when a run stopped between them.
    bool audio_open = false;
    // Group 54's music start count and position for group 55.
    std::uint32_t music_start_count = 0;
    double music_position = 0.0;

    // Payloads that a later group feeds again: group 20's second profile for 21, group 24's mail view for 36.
    std::vector<std::uint8_t> second_profile_packet;
    std::vector<std::uint8_t> mail_view_packet;

    // Scratch worlds shared by neighbouring groups: 36 and 37, and the NPC world of 58 to 63.
    std::unique_ptr<ScratchWorld> status_world;
    std::unique_ptr<ScratchWorld> npc_world;

    // Group 68's folder of per-character options, read again by 69 and 70.
    std::filesystem::path word_macro_folder;

    // A later group that hands state on adds its field here, says which groups read it, and lets
    // ReleaseSelfTestState free it when the field is not one that frees itself.
};

// The path of `name` inside the run's private temporary folder, which is made (0700, unpredictable name) on first
// need. False with an error text when the folder cannot be made.
bool MakeSelfTestTempPath(SelfTestState& state, std::string_view name, std::filesystem::path& path, std::string& error);

// Sets SDL's audio driver to the dummy driver (over whatever the environment says), starts SDL's audio subsystem
// and opens the live audio manager's mixer. False with SDL's or the mixer's text in `error`; what was started is
// stopped again.
bool OpenSelfTestAudio(SelfTestContext& context, SelfTestState& state, std::string& error);
// Shuts the live audio manager's mixer down and stops SDL's audio subsystem; nothing when the bracket is closed.
void CloseSelfTestAudio(SelfTestContext& context, SelfTestState& state);

// Frees everything the record holds and closes what the runner opened; the temporary folder is removed only when
// `passed`. The live objects of the context stay as they are.
void ReleaseSelfTestState(SelfTestContext& context, SelfTestState& state, bool passed);

// "SELF-TEST OK: " + text on the standard output.
void ReportSelfTestOk(std::string_view text);
// "SELF-TEST FAILED: " + text on the standard error, after the standard output was flushed so that the OK lines
// before it come first. Returns false, for `return ReportSelfTestFailure(...)` in a group.
bool ReportSelfTestFailure(std::string_view text);
