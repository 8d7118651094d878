#include "client/shell/scripted/scripted_pages.h"

#include <cstdio>

#include "client/shell/input/walk_input.h"
#include "client/shell/scripted/scripted_controls_keys.h"
#include "client/shell/scripted/scripted_controls_targets.h"
#include "client/shell/scripted/scripted_controls_text.h"
#include "client/shell/scripted/scripted_controls_walking.h"
#include "client/shell/scripted/scripted_interaction.h"
#include "client/shell/scripted/scripted_login.h"
#include "client/shell/scripted/scripted_market.h"
#include "client/shell/scripted/scripted_preview_names.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

// The families in the order their set-ups run within a stage; a name passes the test of one family only, except
// where a family is split into rows for its stages.
constexpr ScriptedFamily kFamilies[] = {
    // The local market pages.
    {ScriptedStage::Market, IsLocalAuctionPageName, SetUpLocalAuctionPage, nullptr, nullptr},

    // The login pages.
    {ScriptedStage::Login, TakesLoginPage, SetUpLoginPage, nullptr, CheckLoginPage},
    {ScriptedStage::CaptureOnly, TakesLoginPage, QueueLoginPageEvents, nullptr, nullptr},
    {ScriptedStage::Always, TakesLogoutPage, QueueLogoutPageEvents, nullptr, CheckLogoutPage},

    // The preview-only names.
    {ScriptedStage::PreviewOnly, IsPreviewOnlyName, SetUpPreviewOnlyName, nullptr, nullptr},

    // The interaction pages, the input regressions and the logout pages.
    {ScriptedStage::CaptureOnly, IsInteractionPageQueuedInCapture, SetUpInteractionPage, nullptr, CheckInteractionPage},
    {ScriptedStage::Always, IsInteractionPageQueuedAlways, SetUpInteractionPage, nullptr, CheckInteractionPage},
    {ScriptedStage::CaptureOnly, IsInputRegressionQueuedInCapture, SetUpInputRegressionPage, nullptr,
     CheckInputRegressionPage},
    {ScriptedStage::Always, IsInputRegressionQueuedAlways, SetUpInputRegressionPage, nullptr, CheckInputRegressionPage},

    // The controls pages: text selection, the clipboard, the other keys and the inventory commands.
    {ScriptedStage::CaptureOnly, IsControlsTextPage, SetUpControlsTextPage, SelectControlsTextInFrame,
     CheckControlsTextPage},
    {ScriptedStage::CaptureOnly, IsControlsKeysPage, SetUpControlsKeysPage, nullptr, CheckControlsKeysPage},
    {ScriptedStage::CaptureOnly, IsControlsCommandPage, SetUpControlsCommandPage, nullptr, CheckControlsCommandPage},

    // The controls pages: walking, the target edge and the mouse previews.
    {ScriptedStage::CaptureOnly, TakesWalkingPage, SetUpWalkingPage, RunWalkingPageInFrame, CheckWalkingPage},
    {ScriptedStage::CaptureOnly, TakesTargetEdgePage, SetUpTargetEdgePage, nullptr, CheckTargetEdgePage},
    {ScriptedStage::CaptureOnly, TakesMousePreviewPage, SetUpMousePreviewPage, nullptr, CheckMousePreviewPage},

    // The controls pages: target cycling and casting, which also take every other "controls-" name (last).
    {ScriptedStage::CaptureOnly, TakesControlsPage, SetUpTargetCyclingPage, nullptr, CheckTargetCyclingPage},

    // A row that takes no page keeps the table from being empty.
    {ScriptedStage::Always, nullptr, nullptr, nullptr, nullptr},
};

bool Takes(const ScriptedFamily& family, std::string_view page) {
    return family.takes != nullptr && family.takes(page);
}

// A page belongs, for each stage, to the first row of that stage whose test it passes.
void RunStage(ClientRun& run, ScriptedStage stage) {
    for (const ScriptedFamily& family : kFamilies) {
        if (family.stage != stage || !Takes(family, run.options.ui_page)) continue;
        if (family.set_up != nullptr) family.set_up(run);
        return;
    }
}

// The login preview state of a "login-" capture: the menu, its first entry chosen.
void SetLoginPreviewState(ClientRun& run) {
    if (!run.flags.login_page_capture) return;
    run.login.page = kLoginPageMenu;
    run.login.menu_entry = 1;
    run.login.progress = 1.0f;
}

}  // namespace

void ResetScriptedLoopState(ClientRun& run) {
    GameInputState& input = run.input;
    const std::uint32_t clock = run.capture.scripted_clock_ms;
    run.capture = CaptureCounters{};
    run.capture.scripted_clock_ms = clock;
    input.confirmed_target = 0;
    input.direct_target_spell = false;
    const bool prompt_open = run.ui && IsTargetPromptOpen(*run.ui);
    input.pending_spell_slot = prompt_open ? 1 : 0;
    input.current_target = prompt_open && run.session ? GetOwnCharacterId(*run.session) : 0;
    input.target_picked_by_mouse = false;
    input.item_choice_prompt = false;
    input.drop_prompt = false;
    input.emotion_prompt = false;
    input.unequip_prompt = false;
    input.spell_choice_prompt = false;
    input.item_prompt_opcode = 0;
    input.item_prompt_all = 0;
    input.drop_all = false;
    input.click_walk_pending = false;
    input.click_walk_started = false;
    input.click_walk_path.clear();
    input.item_press_slot = 0;
    input.item_press_clicks = 0;
    input.item_dragging = false;
    input.attack_held_a = false;
    input.attack_held_space = false;
    input.last_cycle_key = HeldKey{};
    input.list_key = HeldKey{};
    input.chat_scroll_key = HeldKey{};
    ResetMovementInput(input);
    ResetArrowKeys(input.arrow_keys);
    ResetMacroKeyGate(input.macro_gate);
    ResetPointerGate(input.pointer_gate);
}

void PrepareScriptedPage(ClientRun& run) {
    if (!run.options.full_ui_demo || run.options.ui_page.empty()) return;
    RunStage(run, ScriptedStage::Market);
    SetLoginPreviewState(run);
    if (run.flags.login_page_capture) RunStage(run, ScriptedStage::Login);
    ResetScriptedLoopState(run);
    RunStage(run, ScriptedStage::PreviewOnly);
    if (run.flags.capture_mode) RunStage(run, ScriptedStage::CaptureOnly);
    RunStage(run, ScriptedStage::Always);
}

void RunScriptedPageInFrame(ClientRun& run) {
    if (run.scripted.first_frame_done || !run.options.full_ui_demo) return;
    run.scripted.first_frame_done = true;
    for (const ScriptedFamily& family : kFamilies) {
        if (family.in_frame != nullptr && Takes(family, run.options.ui_page)) {
            family.in_frame(run);
            return;
        }
    }
}

void CheckScriptedPage(ClientRun& run) {
    if (!run.flags.capture_mode || !run.options.full_ui_demo) return;
    for (const ScriptedFamily& family : kFamilies) {
        if (family.check != nullptr && Takes(family, run.options.ui_page)) {
            family.check(run);
            return;
        }
    }
}
