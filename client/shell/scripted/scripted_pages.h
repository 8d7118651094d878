// The scripted preview pages: offline pages that check the client's own input handling end to end. Such a page
// prepares a small state, queues synthetic keyboard and mouse events before the first frame, lets the frame loop's
// ordinary event routing handle them in that one frame, then reads the resulting state after drawing, prints one
// result line on the standard output and decides the exit code (the capture is still saved either way).
//
// Each family of pages is one or more rows of the family table: the test on the page name, the stage at which the
// row's set-up runs, and optionally a step inside the first frame (after the events were handled) and the check
// after drawing. For each stage a page belongs to the first row of that stage whose test it passes; the in-frame
// step and the check are those of the first row in the table that has one and whose test the name passes.
// The stages run in this order once the game window and the loop's state exist: the market pages, the login
// state and the login pages' own set-up, the reset of the loop state, the preview-only names, the families that
// queue events only in a capture run, then those that queue them in every run.
#pragma once

#include <cstdint>
#include <string_view>

#include "client/shell/scripted/scripted_page_state.h"

struct ClientRun;

enum class ScriptedStage : std::uint8_t {
    Market,       // before the login state
    Login,        // after the login state, in the login preview state of a "login-" capture
    PreviewOnly,  // after the loop state's reset, with or without a capture
    CaptureOnly,  // queues its events only in a capture run
    Always,       // queues its events with or without a capture
};

struct ScriptedFamily {
    ScriptedStage stage;
    bool (*takes)(std::string_view page);
    void (*set_up)(ClientRun& run);    // null: nothing before the loop
    void (*in_frame)(ClientRun& run);  // null: nothing between the first frame's events and its walking
    void (*check)(ClientRun& run);     // null: the page prints no result line
};

// After the game window, the renderer and the loop's state exist, before the first frame: the stages above for
// a `--full-ui-demo` run with a page name. Nothing for any other run.
void PrepareScriptedPage(ClientRun& run);

// In the first frame, after its events were handled and before the click walk and the arrow walking: the page's
// in-frame step, once.
void RunScriptedPageInFrame(ClientRun& run);

// After the first frame was drawn, in a capture run: the page's check (at most one per page, the first family
// whose test the name passes and that has a check).
void CheckScriptedPage(ClientRun& run);

// The scripted reset of the loop state before any page queues its events: the counters and recorded requests
// cleared, no confirmed target and no direct spell; with a target prompt already open spell slot 1 waits on the
// own character, else no spell and no target; the one-key prompts, the click walk, the item press, the attack
// holds and the held keys forgotten; the arrow keys, the macro gate and the pointer gate reset.
void ResetScriptedLoopState(ClientRun& run);
