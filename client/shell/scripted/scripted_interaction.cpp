/*
 * Plays named test pages by pushing synthetic keys, text and clicks onto the event queue, then
 * judges what the client made of them. A set-up function picks its events by the page name in
 * run.options.ui_page, and the matching check branches on the same name, so a page needs a branch
 * in both. Set-up must run first and the queued events must be handled before the check, which
 * reads the UI state, the input state and the capture counters. Some checks submit the open prompt
 * or editor themselves, so they change the UI.
 */
#include "client/shell/scripted/scripted_interaction.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "client/data/audio/audio.h"
#include "client/shell/scripted/scripted_reports.h"
#include "client/shell/scripted/synthetic_events.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/world_texts.h"
#include "client/ui/text/chat_log.h"

namespace {

constexpr std::string_view kInteractionPrefix = "interaction-";
constexpr std::string_view kSpellPrefixPage = "spellprefix-";
constexpr std::string_view kNpcTabPrefix = "tab-npc-";

// The shared controls scene's sample targets 1 and 2.
constexpr std::uint32_t kSampleTarget1 = 12545;
// One Right after Tab must end on 12545 and three on 12546, so these ids depend on the order in
// which the scene's targets are stepped through.
constexpr std::uint32_t kSampleTarget2 = 12546;

constexpr Uint16 kInteractionShift = KMOD_LSHIFT | KMOD_RSHIFT;
constexpr float kTruncate = 0.0f;
constexpr float kInteractionPixelCentre = 0.5f;

constexpr std::string_view kWhisperReplyText = "Sudah di kota.";
constexpr std::string_view kNewlineBodyStart = "Baris pertama";
constexpr std::string_view kNewlineBodyEnd = "Baris kedua";

std::string ResultLine(std::string_view family, bool passed, const std::string& page) {
    return std::string(family) + (passed ? " OK: " : " FAILED: ") + page;
}

// ---- Interaction pages --------------------------------------------------------------------------------------

// The sender of the incoming whisper that the reply page answers.
std::string WhisperSample() {
    return std::string(kSampleUserListNames[1]);
}

// The typed "Z", the first submit and the backspaces act on the prompt at once, while the final
// Return waits in the event queue. With a recipient, that Return therefore submits an empty
// message; without one, it submits an empty recipient.
void SetUpEmptyWhisper(UiState& ui, bool with_recipient) {
    BeginWhisperPrompt(ui);
    SDL_StartTextInput();
    if (with_recipient) {
        HandleTypedText(ui, "Z");
        std::string target;
        std::string message;
        SubmitWhisperInput(ui, target, message);
    } else {
        // Clears a recipient that the prompt may have opened with, since the page needs the field
        // empty.
        for (int i = 0; i < 40; ++i) HandleBackspace(ui);
    }
    PushSyntheticKeyPress(SDLK_RETURN);
}

bool IsBackOnLoginMenu(const ClientRun& run) {
    return run.input.login_active && run.login.page == kLoginPageMenu && run.login.menu_entry == 1 &&
           !IsReconnectPromptOpen(*run.ui) && LoginMusicAskedAnew(run);
}

// Closing the prompt must also end text input, both the UI's own need for it and SDL's active
// state.
bool WhisperPromptClosed(const UiState& ui) {
    return !IsWhisperPromptOpen(ui) && !NeedsTextInput(ui) && SDL_IsTextInputActive() == SDL_FALSE;
}

// The spell in slot 1 has picked up the target but still waits for confirmation, so a cast already
// counted fails the page.
bool WaitsOnTarget(const ClientRun& run, std::uint32_t target) {
    return IsPlainTargetPromptOpen(*run.ui) && run.input.pending_spell_slot == 1 &&
           run.input.current_target == target && run.capture.casts == 0;
}

// Submits the reply that set-up left typed but unsent, and compares both parts exactly. The submit
// acts on the open prompt, so call this once per run.
bool RepliesToWhisper(ClientRun& run) {
    UiState& ui = *run.ui;
    if (!IsWhisperPromptOpen(ui)) return false;
    std::string target;
    std::string message;
    return SubmitWhisperInput(ui, target, message) && target == WhisperSample() && message == kWhisperReplyText;
}

// ---- Input regression pages ---------------------------------------------------------------------------------

bool IsComposeNewlinePage(std::string_view page) {
    return page == "mailcompose-newline" || page == "boardcompose-newline";
}

// The key that types the page's last character: for A to Z its lower-case key with Shift, else the plain key.
void PushSpellPrefixCharacter(char last) {
    // SDL names letter keys by their lower-case character, so "spellprefix-Q" becomes the key 'q'
    // with Shift.
    if (last >= 'A' && last <= 'Z') {
        PushSyntheticKey(SDL_KEYDOWN, static_cast<SDL_Keycode>(last - 'A' + 'a'), kInteractionShift, 0);
    } else {
        // Going through unsigned char keeps a byte above 0x7F from turning into a negative key
        // code.
        PushSyntheticKey(SDL_KEYDOWN, static_cast<SDL_Keycode>(static_cast<unsigned char>(last)), KMOD_NONE, 0);
    }
}

// The spell and chat pages never get here, because NpcTabPasses expects no click from them and
// returns first.
std::uint32_t ExpectedNpcClickTarget(std::string_view page) {
    if (page == "tab-npc-human") return 0xC0000001;
    if (page == "tab-npc-temp") return 0xD0001234;
    return 0xC0000016;
}

bool NpcTabPasses(const ClientRun& run) {
    const std::string_view page = run.options.ui_page;
    const UiState& ui = *run.ui;
    // Whatever the page, no target prompt, confirmed target, text input or equipment page may be
    // left over.
    if (IsTargetPromptOpen(ui) || run.input.confirmed_target != 0 || NeedsTextInput(ui) ||
        IsOtherEquipmentsPageShown(ui)) {
        return false;
    }
    if (page == "tab-npc-spell" || page == "tab-npc-chat") return run.capture.npc_clicks == 0;
    // Exactly one click is allowed although set-up queues a key repeat after the Return: a held
    // key must not click the NPC again.
    return run.capture.npc_clicks == 1 && run.capture.npc_click_target == ExpectedNpcClickTarget(page);
}

bool PostEditorJoinsLines(ClientRun& run) {
    std::string recipient;
    std::string title;
    std::string body;
    bool is_mail = false;
    const bool sent = SubmitPostEditor(*run.ui, recipient, title, body, is_mail);
    // The two lines must be joined by a single newline, and the editor must report mail for
    // "mailcompose-newline" but not for "boardcompose-newline". The first line is not typed by the
    // set-up here, so it must already stand in the editor.
    return sent && body == std::string(kNewlineBodyStart) + "\n" + std::string(kNewlineBodyEnd) &&
           is_mail == run.options.ui_page.starts_with("mail");
}

}  // namespace

bool IsInteractionPageQueuedAlways(std::string_view page) {
    return page == "interaction-toolbar-x" || page == "interaction-reconnect";
}

bool IsInteractionPageQueuedInCapture(std::string_view page) {
    // Leaving out the pages that queue in every run keeps the two groups apart, so no page belongs
    // to both.
    return page.starts_with(kInteractionPrefix) && !IsInteractionPageQueuedAlways(page);
}

void SetUpInteractionPage(ClientRun& run) {
    const std::string_view page = run.options.ui_page;
    UiState& ui = *run.ui;
    if (page == "interaction-tab-spell") {
        PushSyntheticKeyPresses({SDLK_TAB, SDLK_RIGHT, SDLK_1});
    } else if (page == "interaction-loop") {
        PushSyntheticKeyPresses({SDLK_TAB, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_1});
    } else if (page == "interaction-click-spell") {
        // The click starts the cast, Right chooses the target and Return confirms it; unlike the
        // Tab pages, this one must end with one counted cast.
        PushManualClick(run.renderer, 558, 70, kTruncate, 0);
        PushSyntheticKeyPresses({SDLK_RIGHT, SDLK_RETURN});
    } else if (page == "interaction-empty-recipient" || page == "interaction-empty-message") {
        SetUpEmptyWhisper(ui, page == "interaction-empty-message");
    } else if (page == "interaction-f7-on") {
        PushSyntheticKeyPresses({SDLK_F7});
    } else if (page == "interaction-f7-off") {
        PushSyntheticKeyPresses({SDLK_F7, SDLK_F7});
    } else if (page == "interaction-look-ahead") {
        PushSyntheticKeyPresses({SDLK_SEMICOLON});
    } else if (page == "interaction-whisper-reply") {
        const std::string sender = WhisperSample();
        // An incoming whisper names its sender before the double quote; the receipt of one sent to another
        // partner must not take the reply from it.
        ApplyMessagePacket(ui, 0, sender + "\" (" + sender + ") Kamu di mana?");
        ApplyMessagePacket(ui, 0, "Z> Sebentar.");
        PushSyntheticKeyWithMods(SDLK_QUOTE, kInteractionShift);
        // Return accepts the recipient the prompt was opened with, so the text that follows lands
        // in the message. No second Return is queued, as the check submits the message.
        PushSyntheticKeyPress(SDLK_RETURN);
        PushSyntheticText(kWhisperReplyText);
    } else if (page == "interaction-toolbar-x") {
        // Must come before the events that lead back to the login menu, as the check asks whether
        // the login music was requested anew.
        NoteMusicBeforeLogout(run);
        PushManualClick(run.renderer, 475, 380, kInteractionPixelCentre, 0);
        PushSyntheticKey(SDL_KEYDOWN, SDLK_y, KMOD_NONE, 0);
    } else if (page == "interaction-reconnect") {
        NoteMusicBeforeLogout(run);
        OpenReconnectPrompt(ui);
        PushManualClick(run.renderer, 307, 257, kInteractionPixelCentre, 0);
    }
}

void CheckInteractionPage(ClientRun& run) {
    const std::string& page = run.options.ui_page;
    const UiState& ui = *run.ui;
    const CaptureCounters& counted = run.capture;
    bool passed = !run.scripted.check_failed;
    if (page == "interaction-tab-spell") {
        passed = WaitsOnTarget(run, kSampleTarget1);
    } else if (page == "interaction-loop") {
        passed = WaitsOnTarget(run, kSampleTarget2);
    } else if (page == "interaction-click-spell") {
        passed = counted.casts == 1 && counted.cast_slot == 1 && counted.cast_target == kSampleTarget1;
    } else if (page == "interaction-empty-recipient" || page == "interaction-empty-message") {
        passed = WhisperPromptClosed(ui);
    } else if (page == "interaction-f7-on") {
        // Each F7 press must also log a notice: one press leaves the audio muted with at least
        // one, two presses leave it audible with at least two.
        passed = IsAudioMuted(*run.audio) && GetNoticeLogCount(ui) >= 1;
    } else if (page == "interaction-f7-off") {
        passed = !IsAudioMuted(*run.audio) && GetNoticeLogCount(ui) >= 2;
    } else if (page == "interaction-look-ahead") {
        passed = counted.look_requests == 1;
    } else if (page == "interaction-whisper-reply") {
        passed = RepliesToWhisper(run);
    } else if (IsInteractionPageQueuedAlways(page)) {
        passed = IsBackOnLoginMenu(run);
    }
    ReportScriptedCheck(run, passed, ResultLine("INTERACTION", passed, page));
}

bool IsInputRegressionQueuedAlways(std::string_view page) {
    return page == "chat-forward-delete" || page.starts_with(kSpellPrefixPage) || IsComposeNewlinePage(page);
}

bool IsInputRegressionQueuedInCapture(std::string_view page) {
    return page.starts_with(kNpcTabPrefix);
}

void SetUpInputRegressionPage(ClientRun& run) {
    const std::string_view page = run.options.ui_page;
    UiState& ui = *run.ui;
    if (page == "chat-forward-delete") {
        BeginChatInput(ui, false);
        SDL_StartTextInput();
        // The literal is split because a hex escape takes in every hex digit that follows, so
        // "\xA9D" would be read as one escape. The text is A, B, a two-byte é and D.
        PushSyntheticText(
            "AB\xC3\xA9"
            "D");
        // Two Lefts move the caret from the end to just before the é, and Delete must remove both
        // its bytes, leaving "ABD".
        PushSyntheticKeyPresses({SDLK_LEFT, SDLK_LEFT, SDLK_DELETE});
        // While the chat line has the input, this key must not open the quit prompt.
        PushSyntheticKeyWithMods(SDLK_q, kInteractionShift);
    } else if (page.starts_with(kSpellPrefixPage)) {
        PushSyntheticKey(SDL_KEYDOWN, SDLK_z, kInteractionShift, 0);
        // Shift going down on its own must neither close nor answer the spell prompt before the
        // real character arrives.
        PushSyntheticKey(SDL_KEYDOWN, SDLK_LSHIFT, kInteractionShift, 0);
        PushSyntheticKey(SDL_KEYDOWN, SDLK_RSHIFT, kInteractionShift, 0);
        PushSpellPrefixCharacter(page.back());
    } else if (IsComposeNewlinePage(page)) {
        PushSyntheticKey(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE, 0);
        PushSyntheticText(kNewlineBodyEnd);
    } else if (page.starts_with(kNpcTabPrefix)) {
        // The spell page leaves out the Tab, and the locked page below adds a second one after
        // Right; the remaining keys are the same for the whole family.
        if (page != "tab-npc-spell") PushSyntheticKeyPress(SDLK_TAB);
        PushSyntheticKeyPress(SDLK_RIGHT);
        if (page == "tab-npc-locked") PushSyntheticKeyPress(SDLK_TAB);
        PushSyntheticKeyPress(SDLK_RETURN);
        PushSyntheticKeyRepeat(SDLK_RETURN, 1);
    }
}

void CheckInputRegressionPage(ClientRun& run) {
    const std::string& page = run.options.ui_page;
    const UiState& ui = *run.ui;
    // Stays false for a name that no branch knows, so such a page is reported as failed.
    bool passed = false;
    std::string extra;
    if (page == "chat-forward-delete") {
        passed = GetActiveInputText(ui) == "ABD" && !IsQuitPromptOpen(ui);
    } else if (page.starts_with(kSpellPrefixPage)) {
        // For "spellprefix-Q" the prompt must read "Spell Q?", which shows that the case of the
        // typed character was kept.
        passed = IsSpellTextPromptOpen(ui) && GetSpellPromptText(ui) == "Spell " + std::string(1, page.back()) + "?";
    } else if (IsComposeNewlinePage(page)) {
        passed = PostEditorJoinsLines(run);
    } else if (page.starts_with(kNpcTabPrefix)) {
        passed = NpcTabPasses(run);
        char target[16];
        // Eight hex digits and the terminator fit the buffer; 0xC0000016 prints as "c0000016".
        std::snprintf(target, sizeof target, "%x", run.capture.npc_click_target);
        extra = " click-count=" + std::to_string(run.capture.npc_clicks) + " target=" + target;
    }
    ReportScriptedCheck(run, passed, ResultLine("INPUT REGRESSION", passed, page) + extra);
}
