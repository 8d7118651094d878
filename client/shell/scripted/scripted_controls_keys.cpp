/*
 * Drives the key and mouse test pages in two steps: a set-up queues synthetic events for the page
 * named in the run options, and once they have been handled a check compares state and counters
 * with what that page expects. Key pages and inventory command pages each have a name test, a
 * set-up and a check of their own. The command pages come from one table, while the key pages are
 * spelled out in branches that must be kept in step across the three. A command set-up that fails
 * marks the run, and the check then reports failure.
 */
#include "client/shell/scripted/scripted_controls_keys.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "client/screens/dialogs/settings_dialog_input.h"
#include "client/session/connection/packet_frame.h"
#include "client/shell/preview/preview_page_families.h"
#include "client/shell/preview/preview_page_idioms.h"
#include "client/shell/scripted/scripted_reports.h"
#include "client/shell/scripted/synthetic_events.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/state/input_gates.h"
#include "client/ui/state/side_panel.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/terminal_text.h"

namespace {

constexpr unsigned kNoMods = KMOD_NONE;
constexpr unsigned kKeysShift = kModShift;
constexpr unsigned kKeysCtrl = kModCtrl;

// The options dialog's Enter-to-talk row, relative to the dialog: its ON and OFF sides.
constexpr std::int32_t kEnterToTalkRowY = 220;
constexpr std::int32_t kOptionOnX = 240;
constexpr std::int32_t kOptionOffX = 290;

constexpr SDL_Point kHelpButton{456, 380};
constexpr SDL_Point kStatusScrollDown{665, 138};
// CheckControlsKeysPage expects scroll row 9 after these twelve clicks, a lower number than the
// clicks sent.
constexpr int kStatusScrollClicks = 12;
constexpr SDL_Point kFirstItemRow{558, 70};
constexpr SDL_Point kFirstUserListRow{40, 106};  // from the dialog's corner

constexpr std::uint8_t kThrowQuestionOpcode = 0x4E;
// Sent as the first byte of the server's question and expected back as the second byte of the
// answer to Y.
constexpr std::uint8_t kThrowSlot = 52;

// --- The other keys ---

bool IsEnterPage(std::string_view page) {
    return page == "controls-enter-on" || page == "controls-enter-off" || page == "controls-enter-off-shortcuts";
}

// Sets the option through a click on the dialog's own row, so the dialog's handling is exercised
// too. This happens at once, while the scripted keys are only queued, and the dialog is closed
// again because the Enter pages expect none to be open.
void SetEnterToTalk(UiState& ui, bool on) {
    OpenOptionsDialog(ui);
    const SDL_Rect dialog = GetDialogRect(ui);
    ClickSettingsDialog(ui, dialog.x + (on ? kOptionOnX : kOptionOffX), dialog.y + kEnterToTalkRowY);
    CloseActiveDialog(ui);
}

// With the option on, Enter alone should start the talk input; with it off, the backquote after it
// should. The check wants the text to be exactly "halo", so neither opening key may leave a
// character in it.
void SetUpEnterPage(ClientRun& run, std::string_view page) {
    SetEnterToTalk(*run.ui, page == "controls-enter-on");
    PushScriptedKey(SDLK_RETURN, kNoMods);
    if (page == "controls-enter-off-shortcuts") {
        // No backquote is sent here, so the letter must act as a shortcut and show the item panel
        // instead of being typed.
        PushScriptedKey(SDLK_i, kNoMods, "i");
        return;
    }
    if (page == "controls-enter-off") PushScriptedKey(SDLK_BACKQUOTE, kNoMods, "`");
    PushScriptedKey(SDLK_h, kNoMods, "halo");
}

// Alt+1 held: the first press fires, a repeat 199 ms later is refused, the ones at 200 ms steps fire, a repeat
// after the release is ignored and a fresh press fires again.
void SetUpMacroHold() {
    struct AltEvent {
        Uint32 type;
        Uint32 ms;
        Uint8 repeat;
    };
    // The times are fixed numbers, so the intervals do not depend on how fast the machine runs.
    // The events at 1000, 1200, 1400 and 1601 make the four sends that the check expects.
    static constexpr AltEvent kTimeline[] = {
        {SDL_KEYDOWN, 1000, 0}, {SDL_KEYDOWN, 1199, 1}, {SDL_KEYDOWN, 1200, 1}, {SDL_KEYDOWN, 1400, 1},
        {SDL_KEYUP, 1401, 0},   {SDL_KEYDOWN, 1600, 1}, {SDL_KEYDOWN, 1601, 0}, {SDL_KEYUP, 1602, 0},
    };
    for (const AltEvent& event : kTimeline) QueueAltMacroKeyEvent(event.type, event.ms, event.repeat);
}

// Four presses on the toolbar's equipment button: the press 1 ms after an accepted one and the one 20 ms after it
// bounce.
void SetUpMouseStability(SDL_Renderer* renderer) {
    struct PointerEvent {
        Uint32 type;
        Uint32 ms;
        Uint8 clicks;
    };
    // The presses at 1000 and 1120 count and those at 1001 and 1020 do not, which gives the two
    // click sounds that the check expects.
    static constexpr PointerEvent kTimeline[] = {
        {SDL_MOUSEBUTTONDOWN, 1000, 1}, {SDL_MOUSEBUTTONDOWN, 1001, 1}, {SDL_MOUSEBUTTONUP, 1002, 1},
        {SDL_MOUSEBUTTONDOWN, 1020, 2}, {SDL_MOUSEBUTTONUP, 1021, 2},   {SDL_MOUSEBUTTONDOWN, 1120, 2},
        {SDL_MOUSEBUTTONUP, 1121, 2},
    };
    for (const PointerEvent& event : kTimeline) QueueFixedPointMouseEvent(renderer, event.type, event.ms, event.clicks);
}

// Ctrl+W pressed, held long enough to repeat, released.
void PushHeldUserListShortcut() {
    PushSyntheticKey(SDL_KEYDOWN, SDLK_w, static_cast<Uint16>(kKeysCtrl), 0);
    PushSyntheticKey(SDL_KEYDOWN, SDLK_w, static_cast<Uint16>(kKeysCtrl), 1);
    PushSyntheticKey(SDL_KEYUP, SDLK_w, static_cast<Uint16>(kKeysCtrl), 0);
}

// A user list of one entry, "Tavri"; Ctrl+W, the list opened, and a click and a double click on its first row.
void SetUpUserListWhisper(ClientRun& run) {
    // The last three bytes begin the row, two packed bytes and the name colour; the name appended
    // next completes it.
    std::vector<std::uint8_t> payload = {0, 1, 0, 1, 1, 33, 0, 0};
    AppendPreviewShortText(payload, "Tavri");
    ApplySamplePacket(*run.session, 0x36, payload, run.error);
    PushScriptedKey(SDLK_w, kKeysCtrl);
    UiState& ui = *run.ui;
    // The shortcut above is only queued, so the list is opened directly as well: its rectangle is
    // needed now to aim the clicks.
    OpenUserListDialog(ui);
    const SDL_Rect dialog = GetDialogRect(ui);
    const std::int32_t x = dialog.x + kFirstUserListRow.x;
    const std::int32_t y = dialog.y + kFirstUserListRow.y;
    std::uint32_t& clock = run.capture.scripted_clock_ms;
    QueueSyntheticMouseEvent(run.renderer, clock, x, y, false, 1);
    // The click count of 2 makes this the second half of a double click.
    QueueSyntheticMouseEvent(run.renderer, clock, x, y, false, 2);
}

// The single and double pages share the first click, and the double page adds a second one. The
// check expects no item use from the single click and one each from the double click and Ctrl+A.
void SetUpItemPage(ClientRun& run, std::string_view page) {
    if (page == "controls-item-ctrl") {
        PushScriptedKey(SDLK_a, kKeysCtrl);
        return;
    }
    std::uint32_t& clock = run.capture.scripted_clock_ms;
    QueueSyntheticMouseEvent(run.renderer, clock, kFirstItemRow.x, kFirstItemRow.y, false, 1);
    if (page == "controls-item-double") {
        QueueSyntheticMouseEvent(run.renderer, clock, kFirstItemRow.x, kFirstItemRow.y, false, 2);
    }
}

// The whisper the double click started, given a message and sent: its recipient, or an empty text when nothing
// was handed over.
std::string SubmitTestWhisper(UiState& ui) {
    HandleTypedText(ui, "Whisper test");
    std::string recipient;
    std::string message;
    if (!SubmitWhisperInput(ui, recipient, message) || message != "Whisper test") return {};
    return recipient;
}

// H is also an inventory command key, so the empty request list helps to show that the letters
// went into the text and were not taken as commands.
bool IsTalking(const UiState& ui, const CaptureCounters& capture) {
    return NeedsTextInput(ui) && GetActiveInputText(ui) == "halo" && !IsDialogOrMarketOpen(ui) &&
           capture.recorded_requests.empty();
}

// --- The inventory commands ---

struct ScriptedKey {
    int key;
    unsigned modifiers;
    const char* text;  // typed with the key; null none
};

struct CommandPage {
    std::string_view page;
    bool throw_question;  // the server's throw question comes first
    std::vector<ScriptedKey> keys;
    int opcode;  // -1: no request is expected
    std::vector<std::uint8_t> payload;
};

// In the expected payloads A is slot 1 and Shift+Z slot 52. SDL gives a letter the same key code
// with and without Shift, hence SDLK_z with a modifier. The gold row types 1250, which is 0x04E2
// and so 00 00 04 E2 as a big-endian u32. The vector is static, so references to its rows stay
// valid after the return.
const std::vector<CommandPage>& CommandPages() {
    static const std::vector<CommandPage> kPages = {
        {"controls-command-w", false, {{SDLK_w, kNoMods, nullptr}, {SDLK_a, kNoMods, nullptr}}, 0x12, {1}},
        {"controls-command-wear", false, {{SDLK_w, kKeysShift, nullptr}, {SDLK_z, kKeysShift, nullptr}}, 0x1E, {52}},
        {"controls-command-e", false, {{SDLK_e, kNoMods, nullptr}, {SDLK_a, kNoMods, nullptr}}, 0x1A, {1}},
        {"controls-command-t", false, {{SDLK_t, kNoMods, nullptr}, {SDLK_a, kNoMods, nullptr}}, 0x17, {0, 1}},
        {"controls-command-h", false, {{SDLK_h, kNoMods, nullptr}, {SDLK_a, kNoMods, nullptr}}, 0x29, {1, 0}},
        {"controls-command-stack",
         false,
         {{SDLK_h, kKeysShift, nullptr}, {SDLK_z, kKeysShift, nullptr}},
         0x29,
         {52, 1}},
        {"controls-command-barehand", false, {{SDLK_w, kNoMods, nullptr}, {SDLK_MINUS, kNoMods, nullptr}}, 0x1F, {1}},
        {"controls-command-gold",
         false,
         {{SDLK_h, kNoMods, nullptr},
          {SDLK_SLASH, kNoMods, nullptr},
          {SDLK_1, kNoMods, "1"},
          {SDLK_2, kNoMods, "2"},
          {SDLK_5, kNoMods, "5"},
          {SDLK_0, kNoMods, "0"},
          {SDLK_RETURN, kNoMods, nullptr}},
         0x2A,
         {0x00, 0x00, 0x04, 0xE2}},
        {"controls-command-throw-yes", true, {{SDLK_y, kNoMods, nullptr}}, 0x17, {1, 52}},
        {"controls-command-throw-no", true, {{SDLK_n, kNoMods, nullptr}}, -1, {}},
        {"controls-command-cancel", false, {{SDLK_h, kNoMods, nullptr}, {SDLK_ESCAPE, kNoMods, nullptr}}, -1, {}},
    };
    return kPages;
}

// The row of the page; a name of the family without one presses nothing and expects no request.
const CommandPage& FindCommandPage(std::string_view page) {
    static const CommandPage kNone{{}, false, {}, -1, {}};
    const std::vector<CommandPage>& pages = CommandPages();
    const auto found = std::find_if(pages.begin(), pages.end(), [&](const CommandPage& c) { return c.page == page; });
    return found == pages.end() ? kNone : *found;
}

}  // namespace

// Key down, text, key up is the order in which SDL reports a typed character. With an empty text
// only the two key events are queued, as for a key that types nothing.
void PushScriptedKey(int key, unsigned modifiers, std::string_view text) {
    PushSyntheticKey(SDL_KEYDOWN, key, static_cast<Uint16>(modifiers), 0);
    if (!text.empty()) PushSyntheticText(text);
    PushSyntheticKey(SDL_KEYUP, key, static_cast<Uint16>(modifiers), 0);
}

// A name accepted here that has no branch in the set-up queues nothing, and one without a branch
// in the check passes unless the run is already marked as failed. The group-top page has no set-up
// branch: its check expects the scroll row to be still 0.
bool IsControlsKeysPage(std::string_view page) {
    static constexpr std::string_view kExact[] = {
        "controls-enter-on",   "controls-enter-off",        "controls-enter-off-shortcuts",
        "controls-macro-hold", "controls-mouse-stability",  "controls-help",
        "controls-open",       "controls-ui-clicks",        "controls-userlist",
        "controls-refresh",    "controls-userlist-whisper", "controls-group-bottom",
        "controls-group-top",
    };
    return std::find(std::begin(kExact), std::end(kExact), page) != std::end(kExact) ||
           page.starts_with("controls-item-");
}

void SetUpControlsKeysPage(ClientRun& run) {
    const std::string_view page = run.options.ui_page;
    run.capture.scripted_clock_ms = SDL_GetTicks();
    std::uint32_t& clock = run.capture.scripted_clock_ms;
    if (IsEnterPage(page)) {
        SetUpEnterPage(run, page);
    } else if (page == "controls-macro-hold") {
        SetUpMacroHold();
    } else if (page == "controls-mouse-stability") {
        SetUpMouseStability(run.renderer);
    } else if (page == "controls-help") {
        QueueSyntheticMouseEvent(run.renderer, clock, kHelpButton.x, kHelpButton.y, false, 1);
    } else if (page == "controls-open") {
        // The check expects a single open request from the two presses.
        PushScriptedKey(SDLK_o, kNoMods);
        PushScriptedKey(SDLK_o, kNoMods);
    } else if (page == "controls-ui-clicks") {
        // One click sound is expected for each of these five keys and one for Ctrl+W, six in all,
        // so the repeat of Ctrl+W must stay silent.
        for (const int key : {SDLK_i, SDLK_s, SDLK_PLUS, SDLK_PAGEDOWN, SDLK_PAGEUP}) PushScriptedKey(key, kNoMods);
        PushHeldUserListShortcut();
    } else if (page == "controls-userlist") {
        PushHeldUserListShortcut();
    } else if (page == "controls-refresh") {
        PushScriptedKey(SDLK_r, kKeysCtrl);
        PushScriptedKey(SDLK_r, kKeysCtrl | kKeysShift);
    } else if (page == "controls-userlist-whisper") {
        SetUpUserListWhisper(run);
    } else if (page == "controls-group-bottom") {
        for (int n = 0; n < kStatusScrollClicks; ++n) {
            QueueSyntheticMouseEvent(run.renderer, clock, kStatusScrollDown.x, kStatusScrollDown.y, false, 1);
        }
    } else if (page.starts_with("controls-item-")) {
        SetUpItemPage(run, page);
    }
}

void CheckControlsKeysPage(ClientRun& run) {
    const std::string_view page = run.options.ui_page;
    const UiState& ui = *run.ui;
    const GameInputState& input = run.input;
    const CaptureCounters& capture = run.capture;
    bool passed = true;
    if (page == "controls-enter-on" || page == "controls-enter-off") {
        passed = IsTalking(ui, capture);
    } else if (page == "controls-enter-off-shortcuts") {
        passed = !NeedsTextInput(ui) && !IsDialogOrMarketOpen(ui) && input.click_sound_count == 1 &&
                 GetSidePanelMode(ui) == SidePanelMode::Items;
    } else if (page == "controls-macro-hold") {
        PrintOutputLine("MACRO HOLD sends=" + std::to_string(capture.word_macro_sends));
        passed = capture.word_macro_sends == 4;
    } else if (page == "controls-mouse-stability") {
        passed = input.click_sound_count == 2 && IsOwnEquipmentsPageShown(ui);
    } else if (page == "controls-help") {
        passed = capture.help_clicks == 1;
    } else if (page == "controls-open") {
        passed = capture.open_requests == 1;
    } else if (page == "controls-ui-clicks") {
        passed = input.click_sound_count == 6 && capture.item_uses == 0 && GetDialogKind(ui) == DialogKind::UserList;
    } else if (page == "controls-userlist") {
        passed = GetDialogKind(ui) == DialogKind::UserList && capture.item_uses == 0;
    } else if (page == "controls-refresh") {
        passed = capture.refresh_requests == 2 && capture.item_uses == 0;
    } else if (page == "controls-userlist-whisper") {
        // Read before the test message is submitted, as typing and submitting it change the input
        // state that is looked at here.
        const bool prompt = IsWhisperPromptOpen(ui) && !IsDialogOrMarketOpen(ui);
        const std::string recipient = SubmitTestWhisper(*run.ui);
        PrintOutputLine("USERLIST DOUBLE CLICK whisper recipient=" + recipient);
        passed = prompt && recipient == "Tavri";
    } else if (page == "controls-group-bottom" || page == "controls-group-top") {
        passed = GetStatusTextScrollRow(ui) == (page == "controls-group-bottom" ? 9u : 0u);
    } else if (page.starts_with("controls-item-")) {
        passed = capture.item_uses == (page == "controls-item-single" ? 0u : 1u);
    }
    passed = passed && !run.scripted.check_failed;
    ReportScriptedCheck(run, passed, FormatControlsLine(run, passed));
}

bool IsControlsCommandPage(std::string_view page) {
    return page.starts_with("controls-command-");
}

void SetUpControlsCommandPage(ClientRun& run) {
    const CommandPage& command = FindCommandPage(run.options.ui_page);
    // The question is applied at once and the keys are only queued, so it is already there when Y
    // or N is handled. If the packet is refused, no key is sent and the check fails.
    if (command.throw_question &&
        !ApplyRequiredSamplePacket(*run.session, kThrowQuestionOpcode, {kThrowSlot, 0}, run.error)) {
        run.scripted.check_failed = true;
        return;
    }
    // The last key is still held when the frame runs, so an attack that the slot's letter started would show.
    for (std::size_t n = 0; n < command.keys.size(); ++n) {
        const ScriptedKey& key = command.keys[n];
        if (n + 1 < command.keys.size()) {
            PushScriptedKey(key.key, key.modifiers, key.text ? key.text : "");
        } else {
            // Neither text nor a key-up is queued here, so a text given to the last key would be
            // lost; the rows of the table have none there.
            PushSyntheticKey(SDL_KEYDOWN, key.key, static_cast<Uint16>(key.modifiers), 0);
        }
    }
}

void CheckControlsCommandPage(ClientRun& run) {
    const CommandPage& command = FindCommandPage(run.options.ui_page);
    const std::vector<PacketFrame>& recorded = run.capture.recorded_requests;
    PrintOutputLine("INVENTORY COMMAND packets=" + std::to_string(recorded.size()));
    const bool expects_frame = command.opcode >= 0;
    // Besides the number of packets, both prompts must be closed again, and the last key, still
    // held, must not have started an attack.
    bool passed = !run.scripted.check_failed && recorded.size() == (expects_frame ? 1u : 0u) &&
                  !run.input.item_choice_prompt && !IsCommandPromptActive(*run.ui) && !run.input.attack_held_a;
    if (passed && expects_frame) {
        // front() is reached only after the count was found to be 1. The whole frame is compared,
        // so a wrong payload fails as much as a wrong opcode.
        passed = recorded.front() == BuildPacketFrame(static_cast<std::uint8_t>(command.opcode), command.payload, 0);
    }
    ReportScriptedCheck(run, passed, FormatControlsLine(run, passed));
}
