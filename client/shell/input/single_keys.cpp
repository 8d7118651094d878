#include "client/shell/input/single_keys.h"

#include <cstdio>

#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/shell/input/attack_input.h"
#include "client/shell/input/key_context.h"
#include "client/shell/input/login_actions.h"
#include "client/shell/input/walk_input.h"
#include "client/shell/startup/asset_reload.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/panel/character_pages.h"
#include "client/ui/state/slot_keys.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"

namespace {

constexpr std::uint64_t kOpenIntervalMs = 1000;
constexpr std::uint8_t kBoardListKind = 1;
constexpr std::uint8_t kMailListKind = 9;
constexpr SDL_Keycode kAnyLetter = -1;  // a row for every letter key

// What a row asks of the press and the screen; several may be combined.
enum Condition : std::uint16_t {
    kAlways = 0,
    kNoDialog = 1 << 0,           // no dialog or market open (MayActOver)
    kNoCommandModifier = 1 << 1,  // none of Ctrl, Alt and GUI
    kNoModifier = 1 << 2,         // none of Shift, Ctrl, Alt and GUI
    kShift = 1 << 3,
    kCtrl = 1 << 4,
    kNoCtrl = 1 << 5,
    kCtrlOnly = 1 << 6,  // Ctrl without Alt and GUI
    kPlainState = 1 << 7,
    kNoShift = 1 << 8,
    kAltOnly = 1 << 9,          // Alt without Ctrl and GUI
    kInDialogsPlace = 1 << 10,  // opens a window, a question or a line in the dialog's place, or asks the server for
                                // a window (MayActOver)
};

// A row either acts itself or sends one request with the refusal shown when it cannot go out.
struct SingleKeyRow {
    SDL_Keycode key;
    std::uint16_t conditions;
    void (*act)(ClientRun& run, const KeyPress& press);
    bool (*send)(ServerConnection& connection);
    const char* refusal;
};

// The press and the screen fit the row; what the row does over the dialog shown is MayActOver's.
bool Fits(std::uint16_t conditions, const UiState& ui, std::uint16_t mod) {
    return !((conditions & kNoCommandModifier) && HasCommandModifier(mod)) &&
           !((conditions & kNoModifier) && HasAnyModifier(mod)) && !((conditions & kShift) && !HasShift(mod)) &&
           !((conditions & kCtrl) && !HasCtrl(mod)) && !((conditions & kNoCtrl) && HasCtrl(mod)) &&
           !((conditions & kCtrlOnly) && !IsCtrlOnly(mod)) && !((conditions & kPlainState) && !IsPlainState(ui)) &&
           !((conditions & kNoShift) && HasShift(mod)) &&
           !((conditions & kAltOnly) && !(HasAlt(mod) && !HasCtrl(mod) && !HasGui(mod)));
}

// The one rule of what a hot key does over the dialog shown. A key that needs no dialog does nothing while one (or
// the market) is open. A key that puts its window, question or line in the dialog's place, or asks the server for a
// window that would take that place once it came, does nothing over an exchange: a stray key never ends a trade that
// the player did not mean to leave (the exchange's own Esc and cancel do, and a dialog the server opens by itself
// gives it up with the cancel to the partner).
bool MayActOver(std::uint16_t conditions, const UiState& ui) {
    if (conditions & kNoDialog) return !IsDialogOrMarketOpen(ui);
    if (conditions & kInDialogsPlace) return !IsExchangeShown(ui);
    return true;
}

void Refuse(ClientRun& run, bool sent, const char* refusal) {
    if (!sent) AppendNoticeText(*run.ui, refusal);
}

void Sound(ClientRun& run) {
    PlayUiClickSound(run.input, *run.audio);
}

// Opens a text line that a hot key asked for. SDL makes a key's text event as the key goes down, and only while its
// text input is on: in play it is off, the key brings no character and nothing may be dropped (the player's next
// letter would be). Only when it was on already does the key's own character follow, to be dropped.
void StartTextLine(ClientRun& run, char hot_key_character) {
    run.input.suppressed_char = SDL_IsTextInputActive() ? static_cast<std::uint8_t>(hot_key_character) : 0;
    SDL_StartTextInput();
}

void PickUp(ClientRun& run, const KeyPress& press) {
    Refuse(run, run.connection && SendPickUp(*run.connection, HasShift(press.modifiers) ? 1 : 0),
           "Mengambil barang hanya tersedia saat terhubung ke server.");
}

void Reload(ClientRun& run, const KeyPress&) {
    StartAssetReload(run);
}

void Look(ClientRun& run, const KeyPress&) {
    Refuse(run, Requests(run).Look(run.connection.get()), "Informasi hanya tersedia saat terhubung ke server.");
}

void ToggleMute(ClientRun& run, const KeyPress&) {
    AudioManager& audio = *run.audio;
    ToggleAudioMute(audio);
    const bool muted = IsAudioMuted(audio);
    AppendNoticeText(*run.ui, muted ? "Mute :ON" : "Mute :OFF");
    std::puts(muted ? "Audio mute." : "Audio aktif.");
    std::fflush(stdout);
}

void FriendList(ClientRun& run, const KeyPress&) {
    Sound(run);
    OpenFriendListDialog(*run.ui);
    SDL_StartTextInput();
}

void SoundDialog(ClientRun& run, const KeyPress&) {
    Sound(run);
    OpenSoundDialog(*run.ui);
}

void IgnoreList(ClientRun& run, const KeyPress&) {
    BeginIgnoreListMenu(*run.ui);
    SDL_StartTextInput();
}

void OptionsDialog(ClientRun& run, const KeyPress&) {
    Sound(run);
    OpenOptionsDialog(*run.ui);
}

void SpellMacroDialog(ClientRun& run, const KeyPress&) {
    Sound(run);
    OpenMacroDialog(*run.ui, false);
    SDL_StartTextInput();
}

void ExtraOptionsDialog(ClientRun& run, const KeyPress&) {
    Sound(run);
    OpenExtraOptionsDialog(*run.ui);
}

// At most one open request a second, whether the earlier one went out or not.
void Open(ClientRun& run, const KeyPress& press) {
    GameInputState& input = run.input;
    if (press.now_ms < input.next_open_ms) return;
    input.next_open_ms = press.now_ms + kOpenIntervalMs;
    Refuse(run, Requests(run).Open(run.connection.get()), "Open hanya tersedia saat terhubung ke server.");
}

void F1Menu(ClientRun& run, const KeyPress&) {
    Sound(run);
    // The F1 key is no request a capture page checks: it goes out as in any run.
    Refuse(run, LiveRequests().OpenHelpMenu(run.connection.get()), "Menu F1 hanya tersedia saat terhubung ke server.");
}

void QuitQuestion(ClientRun& run, const KeyPress&) {
    Sound(run);
    BeginQuitPrompt(*run.ui);
    SDL_StartTextInput();
}

void Refresh(ClientRun& run, const KeyPress&) {
    RequestRefresh(run);
}

void UserList(ClientRun& run, const KeyPress&) {
    Sound(run);
    OpenUserListDialog(*run.ui);
    if (run.connection) SendUserListRequest(*run.connection);
}

void UseItem(ClientRun& run, const KeyPress& press) {
    SendItemUse(*run.ui, run.connection.get(), LetterKeyToSlotWithCtrl(press.key, press.modifiers));
}

void BoardList(ClientRun& run, const KeyPress&) {
    Sound(run);
    OpenBoardList(*run.ui);
    if (run.connection) SendBoardRequest(*run.connection, kBoardListKind, 0, 0, true);
}

void MailList(ClientRun& run, const KeyPress&) {
    Sound(run);
    OpenMailList(*run.ui);
    if (run.connection) SendBoardRequest(*run.connection, kMailListKind, 0, 0, true);
}

void GroupInvite(ClientRun& run, const KeyPress&) {
    BeginGroupInvitePrompt(*run.ui);
    StartTextLine(run, 'g');
}

void SayOrWhisper(ClientRun& run, const KeyPress& press) {
    if (HasShift(press.modifiers)) {
        BeginWhisperPrompt(*run.ui);
        StartTextLine(run, '"');
    } else {
        BeginChatInput(*run.ui, false);
        StartTextLine(run, '\'');
    }
}

void Say(ClientRun& run, const KeyPress& press) {
    BeginChatInput(*run.ui, false);
    StartTextLine(run, HasShift(press.modifiers) ? '~' : '`');
}

void Shout(ClientRun& run, const KeyPress&) {
    BeginChatInput(*run.ui, true);
    StartTextLine(run, '!');
}

// c swaps two item slots, Shift+C two spell slots, on their page.
void SlotSwap(ClientRun& run, const KeyPress& press) {
    const bool spells = HasShift(press.modifiers);
    Sound(run);
    if (spells) {
        ShowSpellsPage(*run.ui);
    } else {
        ShowItemsPage(*run.ui);
    }
    BeginSlotSwapPrompt(*run.ui, spells);
    StartTextLine(run, spells ? 'C' : 'c');
}

void SpellsPage(ClientRun& run, const KeyPress&) {
    CloseActiveDialog(*run.ui);
    Sound(run);
    ShowSpellsPage(*run.ui);
}

void Attack(ClientRun& run, const KeyPress& press) {
    PressAttackKey(run.input, run.connection.get(), press.key == SDLK_SPACE, press.now_ms);
}

void Walk(ClientRun& run, const KeyPress& press) {
    PressWalkArrow(run.input, *run.world, run.connection.get(), static_cast<std::uint32_t>(press.key), press.now_ms);
}

void Status(ClientRun& run, const KeyPress&) {
    Sound(run);
    ShowOwnEquipmentPage(*run.ui);
    if (run.connection) SendStatusRequest(*run.connection);
}

void PreviousPage(ClientRun& run, const KeyPress&) {
    Sound(run);
    PrevPanelPage(*run.ui);
}

void NextPage(ClientRun& run, const KeyPress&) {
    Sound(run);
    NextPanelPage(*run.ui);
}

void ItemsPage(ClientRun& run, const KeyPress&) {
    Sound(run);
    ShowItemsPage(*run.ui);
}

// In the order they are asked: where a key has two rows, the conditions tell them apart.
constexpr SingleKeyRow kRows[] = {
    {SDLK_COMMA, kNoCommandModifier, PickUp, nullptr, nullptr},
    {SDLK_F5, kNoCtrl, nullptr, SendWhisperToggle, "Pengaturan bisikan hanya tersedia saat terhubung ke server."},
    {SDLK_F5, kCtrl, Reload, nullptr, nullptr},
    {SDLK_F6, kAlways, nullptr, SendShoutToggle, "Pengaturan teriakan hanya tersedia saat terhubung ke server."},
    {SDLK_F2, kNoDialog, nullptr, SendSubpathChatRequest, "Subpath Chat hanya tersedia saat terhubung ke server."},
    {SDLK_F3, kNoDialog, FriendList, nullptr, nullptr},
    {SDLK_SEMICOLON, kPlainState | kNoModifier, Look, nullptr, nullptr},
    {SDLK_F7, kAlways, ToggleMute, nullptr, nullptr},
    {SDLK_F8, kNoDialog, SoundDialog, nullptr, nullptr},
    {SDLK_F9, kNoDialog, IgnoreList, nullptr, nullptr},
    {SDLK_F10, kNoDialog, OptionsDialog, nullptr, nullptr},
    {SDLK_F11, kNoDialog, SpellMacroDialog, nullptr, nullptr},
    {SDLK_F12, kNoDialog, ExtraOptionsDialog, nullptr, nullptr},
    {SDLK_o, kNoModifier | kNoDialog, Open, nullptr, nullptr},
    {SDLK_F1, kNoDialog, F1Menu, nullptr, nullptr},
    {SDLK_F4, kNoDialog, nullptr, SendF4MenuRequest, "Menu F4 hanya tersedia saat terhubung ke server."},
    {SDLK_r, kCtrlOnly, Refresh, nullptr, nullptr},
    {SDLK_r, kNoCommandModifier, nullptr, SendMountRequest, "Mount hanya tersedia saat terhubung ke server."},
    {SDLK_w, kCtrlOnly | kInDialogsPlace, UserList, nullptr, nullptr},
    {SDLK_m, kCtrlOnly, ToggleMute, nullptr, nullptr},
    {kAnyLetter, kCtrlOnly, UseItem, nullptr, nullptr},
    {SDLK_g, kShift, nullptr, SendGroupToggle, "Pengaturan kelompok hanya tersedia saat terhubung ke server."},
    {SDLK_g, kNoShift | kInDialogsPlace, GroupInvite, nullptr, nullptr},
    {SDLK_b, kInDialogsPlace, BoardList, nullptr, nullptr},
    {SDLK_m, kNoCtrl | kInDialogsPlace, MailList, nullptr, nullptr},
    {SDLK_QUOTE, kNoCommandModifier | kInDialogsPlace, SayOrWhisper, nullptr, nullptr},
    {SDLK_BACKQUOTE, kNoCommandModifier | kInDialogsPlace, Say, nullptr, nullptr},
    {SDLK_1, kShift | kInDialogsPlace, Shout, nullptr, nullptr},
    {SDLK_c, kInDialogsPlace, SlotSwap, nullptr, nullptr},
    {SDLK_PLUS, kInDialogsPlace, SpellsPage, nullptr, nullptr},
    {SDLK_KP_PLUS, kInDialogsPlace, SpellsPage, nullptr, nullptr},
    {SDLK_EQUALS, kShift | kInDialogsPlace, SpellsPage, nullptr, nullptr},
    {SDLK_q, kShift | kNoCommandModifier | kInDialogsPlace, QuitQuestion, nullptr, nullptr},
    {SDLK_x, kAltOnly | kInDialogsPlace, QuitQuestion, nullptr, nullptr},
    {SDLK_e, kShift, nullptr, SendExchangeToggle, "Pengaturan transaksi hanya tersedia saat terhubung ke server."},
    {SDLK_SPACE, kNoDialog, Attack, nullptr, nullptr},
    {SDLK_a, kNoDialog, Attack, nullptr, nullptr},
    {SDLK_UP, kNoDialog, Walk, nullptr, nullptr},
    {SDLK_RIGHT, kNoDialog, Walk, nullptr, nullptr},
    {SDLK_DOWN, kNoDialog, Walk, nullptr, nullptr},
    {SDLK_LEFT, kNoDialog, Walk, nullptr, nullptr},
    {SDLK_s, kNoDialog, Status, nullptr, nullptr},
    {SDLK_PAGEUP, kNoDialog, PreviousPage, nullptr, nullptr},
    {SDLK_PAGEDOWN, kNoDialog, NextPage, nullptr, nullptr},
    {SDLK_i, kNoDialog, ItemsPage, nullptr, nullptr},
};

}  // namespace

bool TakeSingleKey(ClientRun& run, const KeyPress& press, KeyNotes&) {
    const UiState& ui = *run.ui;
    const bool letter = press.key >= SDLK_a && press.key <= SDLK_z;
    for (const SingleKeyRow& row : kRows) {
        if ((row.key != press.key && !(row.key == kAnyLetter && letter)) ||
            !Fits(row.conditions, ui, press.modifiers)) {
            continue;
        }
        if (!MayActOver(row.conditions, ui)) return true;  // the key is this row's, and does nothing
        if (row.act != nullptr) {
            row.act(run, press);
        } else {
            Refuse(run, run.connection && row.send(*run.connection), row.refusal);
        }
        return true;
    }
    return false;
}

void RequestRefresh(ClientRun& run) {
    if (Requests(run).Refresh(run.connection.get())) {
        StartRefreshVeil(*run.ui);
    } else {
        AppendNoticeText(*run.ui, "Refresh hanya tersedia saat terhubung ke server.");
    }
}
