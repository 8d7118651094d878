/*
 * Drives the settings dialogs, the friend list, the whisper partners, the group text of the status
 * page, the word macros and the user list with clicks, typed text and packets, then reads the
 * outcome back from UiState. Groups that take the interface from SelfTestContext change live
 * options and leave them in a known state for later groups; the others work on a ScratchUi of
 * their own. What must survive a restart is checked by opening a second ScratchUi on the same
 * options file. The friend and whisper groups both need the folder in
 * SelfTestState::word_macro_folder, and the whisper group deletes it, so it has to run after the
 * friend group.
 */
#include "client/selftest/options_social_checks.h"

#include <SDL_keycode.h>
#include <SDL_rect.h>

#include <array>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "client/screens/dialogs/user_list_dialog.h"
#include "client/screens/game/character_text_box_input.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/world/entity_model.h"
#include "client/shell/preview/sample_packets.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/state/ui_state_lifecycle.h"
#include "client/ui/text/chat_log.h"
#include "client/ui/text/whisper_partners.h"
#include "common/settings_text.h"
#include "platform/fs.h"
#include "platform/process.h"
#include "platform/remove_tree.h"

namespace fs = std::filesystem;

namespace {

// Indexed by F12 row: row 0 is the one that is off, rows 1 to 6 are on. Starting with those six on
// lets a check switch one of them off and see that its neighbours did not follow.
constexpr CustomOptionFlags kAllButFastMove{false, true, true, true, true, true, true};
constexpr const char* kSampleCharacter = "Galih";
constexpr const char* kSampleCharacterOtherCase = "gALIH";

// ---- Group 65 ----

constexpr std::uint8_t kShakeOpcode = 0x88;
// Version 1, 300 ms, strength 3.
const std::vector<std::uint8_t> kShakePacket = {0x01, 0x01, 0x2C, 0x03};
constexpr const char* kRetainedGuiText = "TEST RETAINED WHILE HIDDEN";

// F12 rows: 28 pixels from 70 below the top; ON at x+245, OFF at x+310.
constexpr std::int32_t kExtraOptionOnX = 245;
constexpr std::int32_t kExtraOptionOffX = 310;

// Row r starts 70 + 28 * r below the dialog's top, and the extra 13 puts the click near the middle
// of the row. Row 6 starts at 238 and is clicked at 70 + 168 + 13 = 251.
std::int32_t ExtraOptionRowY(std::size_t row) {
    return 70 + 28 * static_cast<std::int32_t>(row) + 13;
}

// True when the dialog took the click, which does not yet prove that the option changed; callers
// ask IsCustomOptionOn as well.
bool SetExtraOption(UiState& ui, std::size_t row, bool on) {
    return ClickSettingsDialogAt(ui, on ? kExtraOptionOnX : kExtraOptionOffX, ExtraOptionRowY(row));
}

// The dialog's kind and size.
bool DialogIs(const UiState& ui, DialogKind kind, std::int32_t width, std::int32_t height) {
    const SDL_Rect rect = GetDialogRect(ui);
    return GetDialogKind(ui) == kind && rect.w == width && rect.h == height;
}

// The changed options were handed over, with `row` off.
bool TakenWithRowOff(UiState& ui, std::size_t row) {
    // The take must succeed before the flag counts: with no change handed over, the zeroed array
    // would read as "row off" and the check would pass for nothing.
    CustomOptionFlags taken{};
    return TakeChangedCustomOptions(ui, taken) && !taken[row];
}

// True when the session accepted the packet, whether or not the screen then shakes; the offset has
// to be read separately.
bool ShakeApplied(ProtocolSession& session, std::string& error) {
    return ApplyServerPacket(session, kShakeOpcode, kShakePacket, error);
}

// ---- Group 67 ----

// F10 rows: 14 pixels from 78 below the top; ON at x+240, OFF at x+290.
constexpr std::int32_t kDoubleClickRowY = 178;
// Row 10 starts at 78 + 14 * 10 = 218, so 219 lies just inside it. In the same way 178 lies inside
// row 7, which starts at 176.
constexpr std::int32_t kEnterToTalkRowY = 219;
constexpr std::int32_t kOptionOnX = 240;
constexpr std::int32_t kOptionOffX = 290;
constexpr std::int32_t kPageLinkX = 150;
constexpr std::int32_t kSpellMacroLinkY = 265;
constexpr std::int32_t kWordMacroLinkY = 286;
// Slots run from 1 to 52, a to z and then A to Z; 0 is what a key without a macro gives.
constexpr std::uint8_t kLastMacroLetter = 52;

// Slot 1 gives 'a', 26 gives 'z', 27 gives 'A' and 52 gives 'Z'. The slot has to be 1 to 52, since
// nothing here checks the range.
char MacroLetter(std::uint8_t slot) {
    return static_cast<char>(slot <= 26 ? 'a' + slot - 1 : 'A' + slot - 27);
}

// Asks without modifiers. The default key is the 1 of the main row; the keypad's 1 is passed in
// where it has to give the same macro.
std::uint8_t KeyOneLetter(const UiState& ui, SDL_Keycode key = SDLK_1) {
    return GetMacroLetterForKey(ui, key, KMOD_NONE);
}

// Every letter typed into the first spell macro becomes key 1's slot.
bool EveryMacroLetterMaps(UiState& ui) {
    // Each typed letter replaces the one before, so a single field serves all 52 rounds. The
    // dialog stays open with 'Z' (slot 52) in its first field, and RunOptionsAndSpellMacroGroup
    // goes on typing there.
    OpenMacroDialog(ui, false);
    for (std::uint8_t slot = 1; slot <= kLastMacroLetter; ++slot) {
        const char letter[2] = {MacroLetter(slot), '\0'};
        HandleTypedText(ui, letter);
        if (KeyOneLetter(ui) != slot) return false;
    }
    return true;
}

// ---- Group 69 ----

// From the first of the 20 fields, the 20th Tab reaches OK.
constexpr int kTabsToFriendOk = 20;

// Opens the friend list, presses its OK by keyboard and takes the names.
bool ConfirmFriendList(UiState& ui, FriendNames& names) {
    // The names come from pressing OK, so the list has to be confirmed even when nothing was
    // edited. Confirming also hands over the list of whichever character is set at that moment.
    OpenFriendListDialog(ui);
    for (int i = 0; i < kTabsToFriendOk; ++i) CycleSettingsFocus(ui, false);
    PressFocusedDialogButton(ui);
    return TakeFriendListChanges(ui, names);
}

// ---- Group 70 ----

bool PromptShows(const UiState& ui, std::string_view text) {
    return GetActiveInputText(ui) == text;
}

// Leaves the whisper prompt open. An empty input means that there was no recent partner to
// prefill.
bool OffersNoPartner(UiState& ui) {
    BeginWhisperPrompt(ui);
    return GetActiveInputText(ui).empty();
}

// Steps 1 to 7 on scratch windows that are gone when it returns.
bool WhisperPartnersHold(const fs::path& folder) {
    const fs::path base = folder / "whispers.ini";
    ScratchUi window(base);
    UiState& w = window.ui;
    SetPlayerName(w, kSampleCharacter);
    // Seven names go into a list of five. After "Six" the list is Six, Five, Four, Three, Two;
    // "tWO" matches "Two" without regard to case, moves to the front and brings its new spelling.
    for (const char* name : {"One", "Two", "Three", "Four", "Five", "Six", "tWO"}) RememberWhisperPartner(w, name);
    ApplyMessagePacket(w, 0, "Dara\" (Poet) Halo");
    // A line of the form "Name> text" must not count as an incoming whisper: if it did, Six would
    // move ahead of Dara and be prefilled below.
    ApplyMessagePacket(w, 0, "Six> receipt");
    BeginWhisperPrompt(w);
    if (!PromptShows(w, "Dara")) return ReportSelfTestFailure("incoming whisper prefill: " + GetActiveInputText(w));

    // Dara's whisper pushed out Three, which leaves Dara, tWO, Six, Five, Four. Four is expected
    // twice because a further step back at the oldest name has to stay there and not wrap round.
    for (const char* older : {"tWO", "Six", "Five", "Four", "Four"}) {
        if (!BrowseInputHistory(w, -1) || !PromptShows(w, older)) {
            return ReportSelfTestFailure("session whisper five-contact MRU/navigation.");
        }
    }
    BrowseInputHistory(w, 1);
    if (!PromptShows(w, "Five")) return ReportSelfTestFailure("newer whisper navigation.");
    // The typed name has to take the place of the prefilled "Five", not be appended to it.
    TypeWhisperText(w, "Edited");
    if (!PromptShows(w, "Edited")) return ReportSelfTestFailure("whisper prefill editing.");

    CloseActiveDialog(w);
    SaveControlOptions(w);
    // The second state opens the file that the first one has just saved, while the first still
    // holds its partners in memory. The player's name differs only in letter case, so an empty
    // prompt can't be put down to another character having logged in.
    ScratchUi restarted(base);
    SetPlayerName(restarted.ui, kSampleCharacterOtherCase);
    if (!OffersNoPartner(restarted.ui)) return ReportSelfTestFailure("whisper history restored after restart.");

    ResetAccountState(w, LogoutReason::Left);  // the player's own logout
    SetPlayerName(w, kSampleCharacter);
    BeginWhisperPrompt(w);
    // An empty prefill could still hide names in the history, so the check also steps back once
    // after the logout.
    BrowseInputHistory(w, -1);
    if (!GetActiveInputText(w).empty()) return ReportSelfTestFailure("logout kept whisper contacts.");

    // The new partner belongs to Galih, the name still set here. Changing the name without a
    // logout must be enough to hide it.
    RememberWhisperPartner(w, "Badu");
    SetPlayerName(w, "Other");
    if (!OffersNoPartner(w)) return ReportSelfTestFailure("whisper contacts crossed characters.");
    return true;
}

// Step 8: a file of the older form that still stores a partner.
bool OldWhisperFileIsMigrated(const fs::path& folder) {
    // The old file also holds a word macro and a friend, so the check can tell a removed whisper
    // entry from a file that was simply emptied.
    const fs::path file = folder / "legacy-whispers.ini";
    std::string text;
    bool migrated =
        platform::WriteFileAtomic(file, "whisper_1=\"Dara\"\nword_macro_1=\"Halo tetap\"\nfriend_1=\"Badu\"\n");
    if (migrated) {
        ScratchUi legacy(file);
        // The file is read back without waiting for writes, so the cleaned text has to be on disk
        // by the time the prompt has been opened. Any key beginning with whisper_ fails the check,
        // while the macro and the friend must still be there.
        migrated = OffersNoPartner(legacy.ui) && platform::ReadFileBytes(file, text, kSettingsFileMaxBytes) &&
                   text.find("whisper_") == std::string::npos && text.find("Halo tetap") != std::string::npos &&
                   text.find("Badu") != std::string::npos;
    }
    // Failing to write the old file ends here too, with the same message as a failed migration.
    return migrated || ReportSelfTestFailure("legacy whisper migration damaged preferences.");
}

// ---- Group 72 ----

constexpr std::int32_t kStatusTextX = 578;
constexpr std::int32_t kStatusTextY = 72;
// A scroll position, not the number of a member: the text has 16 lines, the heading and 15 names,
// and 9 is as far as it scrolls.
constexpr std::uint64_t kLastMemberRow = 9;

std::string GroupMemberText() {
    std::string text = "Group Member [15/15]\n";
    for (int i = 1; i <= 15; ++i) text += "P" + std::to_string(i) + "\n";
    return text;
}

// ---- Group 88 ----

struct UserListRow {
    std::uint8_t path;
    std::uint8_t nation;
    std::string name;
};

// 23 rows in all: Zaki, a00 to a19, Poet and Kencana, which is the 0x17 that appears twice in the
// head. Nation 2 has 22 of them and nation 1 only Kencana. Names below ten get a leading zero
// ("a02"), so that order by name is also order by number.
TestPayload UserListPayload() {
    std::vector<UserListRow> rows = {{1, 2, "Zaki"}};
    for (int i = 0; i < 20; ++i) rows.push_back({1, 2, (i < 10 ? "a0" : "a") + std::to_string(i)});
    rows.push_back({4, 2, "Poet"});
    rows.push_back({1, 1, "Kencana"});
    TestPayload payload = {0x00, 0x17, 0x00, 0x17, 0x01};
    for (const UserListRow& row : rows) AppendTestUserListRow(payload, row.path, row.nation, row.name);
    return payload;
}

// The offsets count from the dialog's top left corner. The result tells whether the click hit a
// name; a click into an empty column gives false.
bool ClickUserListAt(UiState& ui, std::int32_t dx, std::int32_t dy, std::int32_t clicks = 1) {
    const SDL_Rect dialog = GetDialogRect(ui);
    return ClickUserListDialog(ui, dialog.x + dx, dialog.y + dy, clicks);
}

// Both presses of a double click on the same name.
bool DoubleClickUserListAt(UiState& ui, std::int32_t dx, std::int32_t dy) {
    // The second press is sent only if the first one hit a name.
    return ClickUserListAt(ui, dx, dy, 1) && ClickUserListAt(ui, dx, dy, 2);
}

// Types the message into the whisper a double click opened and sends it: true when it went to `target`.
bool WhisperWentTo(UiState& ui, const char* message, std::string_view target) {
    // Recipient and text both have to match exactly, so a whisper opened on a neighbouring row
    // fails even though it could be sent.
    std::string sent_to;
    std::string sent;
    HandleTypedText(ui, message);
    return SubmitWhisperInput(ui, sent_to, sent) && sent_to == target && sent == message;
}

}  // namespace

// Works on the live interface and switches rows 1, 4, 5 and 6 in turn. Rows 4 and 5 are switched
// on again before the next row is tried, which keeps each neighbour check meaningful.
bool RunSoundAndExtraOptionsGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    OpenSoundDialog(ui);
    if (!DialogIs(ui, DialogKind::SoundSettings, 407, 410)) {
        return ReportSelfTestFailure("F8 tidak membuka DlgScntl 407x410.");
    }
    CloseActiveDialog(ui);
    SetCustomOptions(ui, kAllButFastMove);
    OpenExtraOptionsDialog(ui);
    if (!DialogIs(ui, DialogKind::ExtraOptions, 360, 326)) {
        return ReportSelfTestFailure("F12 tidak membuka Option Tambahan 360x326.");
    }
    if (!SetExtraOption(ui, 1, false) || IsCustomOptionOn(ui, 1)) {
        return ReportSelfTestFailure("toggle damage F12 tidak dapat dimatikan.");
    }
    if (!TakenWithRowOff(ui, 1)) return ReportSelfTestFailure("perubahan Custom Option F12 tidak tersimpan.");

    SetGuiText(ui, kRetainedGuiText);
    // Hiding the GUI text must change only the option: the text set above has to be unchanged
    // while row 4 is off.
    bool held = SetExtraOption(ui, 4, false) && !IsCustomOptionOn(ui, 4) && TakenWithRowOff(ui, 4) &&
                GetGuiText(ui) == kRetainedGuiText && SetExtraOption(ui, 4, true) && IsCustomOptionOn(ui, 4);
    if (!held) return ReportSelfTestFailure("F12 GUI text toggle failed.");
    held = SetExtraOption(ui, 5, false) && !IsCustomOptionOn(ui, 5) && IsCustomOptionOn(ui, 2) &&
           TakenWithRowOff(ui, 5) && SetExtraOption(ui, 5, true) && IsCustomOptionOn(ui, 5);
    if (!held) return ReportSelfTestFailure("NPC name F12 option is not independent.");
    held =
        SetExtraOption(ui, 6, false) && !IsCustomOptionOn(ui, 6) && IsCustomOptionOn(ui, 5) && TakenWithRowOff(ui, 6);
    if (!held) return ReportSelfTestFailure("F12 shock OFF.");

    // The shake reaches the live interface's options through a world of the group's own, whose clock stands.
    ScratchWorld scratch;
    SetSessionUi(scratch.session, &ui);
    // With row 6 off the packet must still be accepted; only its effect is left out, so the
    // horizontal offset stays 0.
    if (!ShakeApplied(scratch.session, context.error) || GetScreenShakeOffset(scratch.world).first != 0) {
        return ReportSelfTestFailure("shock ignored while OFF.");
    }
    // The same packet now gives a horizontal offset of 3, the strength in its last byte. The exact
    // value can be compared because the clock of the scratch world stands still.
    if (!SetExtraOption(ui, 6, true) || !IsCustomOptionOn(ui, 6) || !ShakeApplied(scratch.session, context.error) ||
        GetScreenShakeOffset(scratch.world).first != 3) {
        return ReportSelfTestFailure("shock resumes while ON.");
    }
    StopScreenShake(scratch.world);
    if (GetScreenShakeOffset(scratch.world) != std::pair<std::int32_t, std::int32_t>{0, 0}) {
        return ReportSelfTestFailure("active shock does not cancel.");
    }
    SetCustomOptions(ui, kAllButFastMove);
    CloseActiveDialog(ui);
    return true;
}

bool RunOptionsAndSpellMacroGroup(SelfTestContext& context, SelfTestState& state) {
    UiState& ui = context.ui;
    fs::path file;
    // The process id in the name keeps two runs at the same time from sharing one options file.
    if (!MakeSelfTestTempPath(state, "TavriClassic-controls-test-" + std::to_string(platform::ProcessId()) + ".ini",
                              file, context.error)) {
        return false;
    }
    OpenOptionsDialog(ui);
    if (!DialogIs(ui, DialogKind::Options, 407, 410)) return ReportSelfTestFailure("F10 tidak membuka DLGOPT 407x410.");
    if (!ClickSettingsDialogAt(ui, kPageLinkX, kSpellMacroLinkY) || GetDialogKind(ui) != DialogKind::SpellMacros) {
        return ReportSelfTestFailure("tombol MAKRO MANTRA F10 tidak aktif.");
    }
    HandleTypedText(ui, "a");
    CloseActiveDialog(ui);
    // From here on the live options are saved to the temporary file, which is where the reloaded
    // states below look for them.
    LoadControlOptions(ui, file);

    OpenOptionsDialog(ui);
    ClickSettingsDialogAt(ui, kOptionOnX, kDoubleClickRowY);
    if (IsActivatingClick(ui, 1) || !IsActivatingClick(ui, 2)) {
        return ReportSelfTestFailure("F10 ON must require double click.");
    }
    ClickSettingsDialogAt(ui, kOptionOffX, kDoubleClickRowY);
    if (!IsActivatingClick(ui, 1)) return ReportSelfTestFailure("F10 OFF must accept single click.");
    if (!EveryMacroLetterMaps(ui)) return ReportSelfTestFailure("F11 a-z/A-Z mapping.");
    // The macro dialog is still open from EveryMacroLetterMaps. Neither '7' nor '!' is a letter,
    // so slot 52 must stay, and the keypad's 1 has to find it just as the main key does.
    HandleTypedText(ui, "7!");
    if (KeyOneLetter(ui, SDLK_KP_1) != kLastMacroLetter) {
        return ReportSelfTestFailure("invalid macro characters/keypad.");
    }

    // The edits only queued their writes: another state reads the file once they landed.
    WaitForControlOptionsWrites(ui);
    {
        // The logout on the reloaded state shows that controls are not part of what an account
        // reset clears, unlike the whisper partners.
        ScratchUi reloaded(file);
        ResetAccountState(reloaded.ui, LogoutReason::Left);
        if (!IsActivatingClick(reloaded.ui, 1) || KeyOneLetter(reloaded.ui) != kLastMacroLetter) {
            return ReportSelfTestFailure("controls did not survive save/reload/logout.");
        }
    }
    OpenOptionsDialog(ui);
    ClickSettingsDialogAt(ui, kOptionOffX, kEnterToTalkRowY);
    WaitForControlOptionsWrites(ui);
    {
        ScratchUi reloaded(file);
        ResetAccountState(reloaded.ui, LogoutReason::Left);
        // Both states are asked: the live one shows that the click worked, the reloaded one that
        // it reached the file.
        if (IsEnterToTalkOn(ui) || IsEnterToTalkOn(reloaded.ui)) {
            return ReportSelfTestFailure("Enter-to-talk OFF did not persist.");
        }
    }
    ClickSettingsDialogAt(ui, kOptionOnX, kEnterToTalkRowY);
    if (!IsEnterToTalkOn(ui)) return false;

    OpenMacroDialog(ui, false);
    // One backspace empties the single-letter field, and the key must then report slot 0 instead
    // of the old 52.
    HandleBackspace(ui);
    if (KeyOneLetter(ui) != 0) return ReportSelfTestFailure("empty macro must disable shortcut.");
    HandleTypedText(ui, "a");
    CloseActiveDialog(ui);
    OpenOptionsDialog(ui);
    ClickSettingsDialogAt(ui, kOptionOnX, kDoubleClickRowY);
    CloseActiveDialog(ui);
    // The file is let go first, then queued writes are waited for, and only then is it removed.
    // Otherwise a late write could bring the file back after the removal.
    LoadControlOptions(ui, {});
    WaitForControlOptionsWrites(ui);
    // A file that can't be removed does not fail the group.
    std::error_code ignored;
    fs::remove(file, ignored);
    return true;
}

bool RunFriendListGroup(SelfTestContext&, SelfTestState& state) {
    // Needs the folder that an earlier group made; an empty path would put the file into the
    // current directory.
    if (state.word_macro_folder.empty()) return false;
    const fs::path base = state.word_macro_folder / "friends.ini";
    {
        // The block ends the first state before the second one opens the file, so "Badu" can only
        // come back from disk.
        ScratchUi first(base);
        SetPlayerName(first.ui, kSampleCharacter);
        OpenFriendListDialog(first.ui);
        HandleTypedText(first.ui, "Badu");
        for (int i = 0; i < kTabsToFriendOk; ++i) CycleSettingsFocus(first.ui, false);
        PressFocusedDialogButton(first.ui);
    }
    ScratchUi second(base);
    FriendNames names;
    SetPlayerName(second.ui, "Other");
    // The other character's empty list is confirmed before Galih's is read, so the check below
    // also shows that saving one list does not wipe the other.
    if (!ConfirmFriendList(second.ui, names) || !names[0].empty()) {
        return ReportSelfTestFailure("friends leaked across characters.");
    }
    SetPlayerName(second.ui, kSampleCharacterOtherCase);
    if (!ConfirmFriendList(second.ui, names) || names[0] != "Badu") {
        return ReportSelfTestFailure("friends did not survive restart.");
    }
    return true;
}

bool RunWhisperPartnerGroup(SelfTestContext&, SelfTestState& state) {
    const fs::path folder = state.word_macro_folder;
    if (folder.empty() || !WhisperPartnersHold(folder) || !OldWhisperFileIsMigrated(folder)) return false;
    ReportSelfTestOk(
        "five in-session whisper contacts; logout/restart clears names; old saved history removed while "
        "macros/friends persist.");
    // The path is cleared together with the folder, so RunFriendListGroup and this group refuse to
    // run afterwards. After a failure both the folder and the path remain.
    platform::RemoveTree(folder);
    state.word_macro_folder.clear();
    return true;
}

bool RunGroupMemberScrollGroup(SelfTestContext&, SelfTestState&) {
    ScratchUi scratch;
    UiState& ui = scratch.ui;
    ApplyOwnStatusPacket(ui, BuildSampleSelfProfilePacket(GroupMemberText(), 0));
    SetSidePanelMode(ui, SidePanelMode::CharacterStatus);
    // Thirty steps are far more than the text has lines, so the row has to stop at the last
    // position and not run past it.
    if (!WheelStatusText(ui, kStatusTextX, kStatusTextY, -30) || GetStatusTextScrollRow(ui) != kLastMemberRow) {
        return ReportSelfTestFailure("group wheel cannot reach member 15.");
    }
    // The way back up puts the thumb at the top again, where the click below has to catch it. The
    // drag to 150 must then reach the same last row as the wheel.
    WheelStatusText(ui, kStatusTextX, kStatusTextY, 30);
    ClickStatusTextScrollBar(ui, 665, 65);  // the thumb at the top of the bar
    DragStatusTextScrollBar(ui, 150);
    EndStatusTextDrag(ui);
    if (GetStatusTextScrollRow(ui) != kLastMemberRow) return ReportSelfTestFailure("group scrollbar drag.");
    return true;
}

bool RunWordMacroAndQuitGroup(SelfTestContext& context, SelfTestState&) {
    UiState& ui = context.ui;
    OpenOptionsDialog(ui);
    if (!ClickSettingsDialogAt(ui, kPageLinkX, kWordMacroLinkY) || GetDialogKind(ui) != DialogKind::WordMacros) {
        return ReportSelfTestFailure("tombol MAKRO KATA F10 tidak aktif.");
    }
    std::string first;
    std::string tenth;
    std::string outside;
    // Word macros are numbered 1 to 10, so 0 and 11 must be refused. The first macro must still
    // have its default text here, because the next step edits it.
    if (!GetWordMacro(ui, 1, first) || first != "Mimpi indah" || !GetWordMacro(ui, 10, tenth) ||
        tenth != "T-mail saya" || GetWordMacro(ui, 0, outside) || GetWordMacro(ui, 11, outside)) {
        return ReportSelfTestFailure("default Makro Kata dari Tavri.dat salah.");
    }
    HandleTypedText(ui, "!");
    if (!GetWordMacro(ui, 1, first) || first != "Mimpi indah!") {
        return ReportSelfTestFailure("Makro Kata tidak dapat diedit.");
    }
    CloseActiveDialog(ui);
    BeginQuitPrompt(ui);
    // The question has to take keys like the chat line does, without counting as a dialog.
    if (!IsQuitPromptOpen(ui) || !NeedsTextInput(ui) || !IsCommandPromptActive(ui) || IsDialogOrMarketOpen(ui)) {
        return ReportSelfTestFailure("Alt+X tidak memakai prompt Y/N chat.");
    }
    CancelPromptOrDialog(ui);
    return true;
}

bool RunUserListWhisperGroup(SelfTestContext&, SelfTestState&) {
    ScratchUi scratch;
    UiState& ui = scratch.ui;
    ApplyUserListPacket(ui, UserListPayload());
    OpenUserListDialog(ui);
    // A single click must be taken as a hit on the name and yet open nothing; only the second
    // press of a pair starts the whisper.
    const bool single = ClickUserListAt(ui, 40, 106) && !IsWhisperPromptOpen(ui);
    if (!single || !ClickUserListAt(ui, 40, 106, 2) || !IsWhisperPromptOpen(ui)) {
        return ReportSelfTestFailure("userlist single/double click.");
    }
    if (!WhisperWentTo(ui, "Halo", "Zaki")) return ReportSelfTestFailure("userlist whisper recipient.");

    OpenUserListDialog(ui);
    // None of the rows has the path of this column, so the click finds no name.
    if (ClickUserListAt(ui, 160, 106)) return ReportSelfTestFailure("empty userlist column starts whisper.");
    ClickUserListAt(ui, 510, 60);  // name order
    const SDL_Rect dialog = GetDialogRect(ui);
    // Row y 106 is the first one shown, so two steps down turn a00 into a02. Zaki has to sort
    // after the a names, regardless of case; ordered by byte value it would come first and the row
    // would show a01.
    ScrollUserListColumn(ui, dialog.x + 40, dialog.y + 150, -2);
    DoubleClickUserListAt(ui, 40, 106);
    if (!WhisperWentTo(ui, "Sorted", "a02")) return ReportSelfTestFailure("sorted/scrolled userlist whisper.");

    OpenUserListDialog(ui);
    // Poet is the only row with path 4 and stands first in its own column, untouched by the
    // scrolling of the first column.
    DoubleClickUserListAt(ui, 380, 106);
    if (!WhisperWentTo(ui, "Poet", "Poet")) return ReportSelfTestFailure("userlist path column whisper.");

    OpenUserListDialog(ui);
    // Nation 1 holds only Kencana, so the row that showed names of nation 2 must now give that
    // name.
    ClickUserListAt(ui, 210, 310);  // the previous nation
    DoubleClickUserListAt(ui, 40, 106);
    if (!WhisperWentTo(ui, "Nation", "Kencana")) return ReportSelfTestFailure("userlist nation whisper.");
    ReportSelfTestOk("question spell clipboard/UTF-8 and userlist sorted/scrolled/nation whisper.");
    return true;
}
