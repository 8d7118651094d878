/*
 * Carries out the editing keys of the text fields: Enter, Backspace, Delete, the caret keys and
 * the clipboard shortcuts. Enter is routed by GetKeyboardField to one step per kind of field. Such
 * a step typically takes the typed input out of the UI state, sends it if there is a connection,
 * tells the player or the error stream when it could not go out, and then lets
 * StopTextInputUnlessNeeded decide whether typing goes on. The connection may be null, so a step
 * tests it before dereferencing it or passes the pointer on to a sender that accepts null.
 */
#include "client/shell/input/text_keys.h"

#include <cstdio>
#include <string>

#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/shell/input/key_context.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"

namespace {

constexpr std::uint8_t kSayMode = 0;
constexpr std::uint8_t kShoutMode = 1;
constexpr const char* kOfflineSpeaker = "Tavri";

// The entry is taken first, and the connection is looked at when there is one to send. An Enter
// that yields no entry therefore shows no refusal, but text input is still checked at the end.
void EnterIgnoreList(ClientRun& run) {
    UiState& ui = *run.ui;
    std::uint8_t add = 0;
    std::string name;
    if (TakeIgnoreListEntry(ui, add, name) &&
        (run.connection == nullptr || !SendIgnoreListChange(*run.connection, add != 0, name))) {
        AppendNoticeText(ui, "Daftar abaikan hanya dapat diubah saat terhubung ke server.");
    }
    StopTextInputUnlessNeeded(ui);
}

// A refused amount leaves text input running, so the player can correct it and press Enter again.
// No request is sent from here; the amount is committed to the UI state.
void EnterExchangeAmount(ClientRun& run) {
    UiState& ui = *run.ui;
    if (CommitExchangeAmount(ui)) {
        StopTextInputUnlessNeeded(ui);
    } else {
        AppendNoticeText(ui, kExchangeAmountRefused);
    }
}

// Works as the exchange amount does: text input is checked after a commit, while a refusal shows
// its notice and leaves typing on.
void EnterMixAmount(ClientRun& run) {
    UiState& ui = *run.ui;
    if (CommitMixAmount(ui)) {
        StopTextInputUnlessNeeded(ui);
    } else {
        AppendNoticeText(ui, kMixAmountRefused);
    }
}

void EnterAmount(ClientRun& run) {
    UiState& ui = *run.ui;
    // Asked before the amount is taken, because taking it may end the prompt that tells giving
    // from dropping.
    const bool give = IsGiveGoldAmountPrompt(ui);
    std::uint32_t amount = 0;
    // The amount is a 32-bit unsigned number, hence the upper bound in the notice. Returning here
    // skips the text input check, so the player can go on typing.
    if (!TakeAmountInput(ui, amount)) {
        AppendNoticeText(ui, "Jumlah gold harus antara 1 dan 4294967295.");
        return;
    }
    // A gift goes through the run's request sink, which accepts a null connection and lets a
    // capture run keep the frame. A drop goes straight to the connection, so null is tested here.
    const bool sent = give ? Requests(run).SendItemFrame(run.connection.get(), BuildGiveGoldRequest(amount))
                           : run.connection != nullptr && SendDropGold(*run.connection, amount);
    if (!sent) AppendNoticeText(ui, "Transaksi gold hanya tersedia saat terhubung ke server.");
    StopTextInputUnlessNeeded(ui);
}

void EnterNpcAnswer(ClientRun& run) {
    UiState& ui = *run.ui;
    const DialogCommand command = PressFocusedDialogButton(ui);
    // No button was pressed, so there is no answer to send and text input stays as it is.
    if (command == DialogCommand::None) return;
    StopTextInputUnlessNeeded(ui);
    // Every button of the question answers the NPC (Close and Previous too), so the answer goes out whichever ran.
    SendPendingDialogReply(ui, run.connection.get());
}

void EnterSettingsDialog(ClientRun& run) {
    UiState& ui = *run.ui;
    // Enter in a field of the dialog moves the focus on; it presses a button once the focus has
    // reached one.
    if (!IsEditorButtonFocused(ui)) {
        CycleSettingsFocus(ui, false);
        return;
    }
    // The press comes first, since the sender works on the changes left in the UI state. They are
    // sent or saved at once for Ok alone.
    if (PressFocusedDialogButton(ui) == DialogCommand::Ok) {
        StopTextInputUnlessNeeded(ui);
        SendPendingOptionChanges(ui, run.connection.get(), *run.world, *run.audio);
    }
}

// Enter on the editor's focused Send or Cancel button.
void EnterPostEditorButton(ClientRun& run) {
    UiState& ui = *run.ui;
    const DialogCommand command = PressFocusedDialogButton(ui);
    if (command == DialogCommand::Ok) {  // Send
        // Text input is not stopped here: the sender does that once the post is out, and on
        // failure it opens the editor again with the text, which still needs typing.
        SendPendingBoardPost(ui, run.connection.get());
    } else if (command == DialogCommand::Cancel || command == DialogCommand::Close) {
        StopTextInputUnlessNeeded(ui);
    }
    // Runs whichever button was pressed, so a board request waiting in the UI state goes out with
    // this key press.
    SendPendingBoardRequest(ui, run.connection.get());
}

void EnterSlotSwap(ClientRun& run) {
    UiState& ui = *run.ui;
    bool spells = false;
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    // There are three outcomes: a badly formed line, a request sent, or no way to send it. The
    // success notice says that the order was sent, not that the server has changed it. Text input
    // is checked after all three.
    if (!TakeSlotSwapInput(ui, spells, first, second)) {
        AppendNoticeText(ui, "Format ganti urutan salah. Contoh: c,y");
    } else if (run.connection != nullptr && SendReorderRequest(*run.connection, spells ? 1 : 0, first, second)) {
        AppendNoticeText(ui, spells ? "Urutan sihir dikirim ke server." : "Urutan barang dikirim ke server.");
    } else {
        AppendNoticeText(ui, "Ganti urutan hanya tersedia saat terhubung ke server.");
    }
    StopTextInputUnlessNeeded(ui);
}

void EnterGroupInvite(ClientRun& run) {
    UiState& ui = *run.ui;
    std::string name;
    // The notice appears when a name was taken but could not be sent. Without a name the step ends
    // silently.
    if (TakeGroupInviteInput(ui, name) && (run.connection == nullptr || !SendGroupInvite(*run.connection, name))) {
        AppendNoticeText(ui, "Undangan kelompok gagal dikirim ke server.");
    }
    StopTextInputUnlessNeeded(ui);
}

void EnterWhisper(ClientRun& run) {
    UiState& ui = *run.ui;
    std::string name;
    std::string message;
    // Enter on the name and Enter on the message both arrive here. When nothing is handed over
    // nothing is sent, and text input goes on if a field still needs it.
    const bool handed_over = SubmitWhisperInput(ui, name, message);
    // A whisper that cannot leave is told even without a connection, so it never seems to have gone out.
    if (handed_over && (run.connection == nullptr || !SendWhisper(*run.connection, name, message))) {
        std::fputs("[Chat] Whisper gagal dikirim.\n", stderr);
    }
    StopTextInputUnlessNeeded(ui);
}

void EnterSpellAnswer(ClientRun& run) {
    UiState& ui = *run.ui;
    std::uint8_t slot = 0;
    std::uint8_t answered = 0;
    std::string text;
    // The answer is taken before the connection is tested, so without a connection it is used up
    // and no notice is shown. The cast carries the text with target 0 and cell 0,0.
    if (TakeSpellTextAnswer(ui, slot, answered, text) && run.connection != nullptr) {
        SendCastSpell(*run.connection, slot, answered, 0, text, 0, 0);
    }
    StopTextInputUnlessNeeded(ui);
}

void EnterChatLine(ClientRun& run) {
    UiState& ui = *run.ui;
    std::string text;
    bool shout = false;
    if (!TakeChatInput(ui, text, shout)) {
        StopTextInputUnlessNeeded(ui);
        return;
    }
    // The connection is dereferenced below without a null test, so this relies on OnMapServer
    // being true only while there is one. Otherwise the line is shown locally as the player's own
    // speech.
    if (OnMapServer(run)) {
        if (!SendChat(*run.connection, text, shout ? kShoutMode : kSayMode)) {
            std::fputs("[Chat] Pesan gagal dikirim ke map server.\n", stderr);
        }
    } else {
        ShowOfflineSpeech(run, shout, text);
    }
    StopTextInputUnlessNeeded(ui);
}

// Enter goes to the field that has the keyboard, whatever else is open beneath or around it.
void HandleEnter(ClientRun& run) {
    switch (GetKeyboardField(*run.ui)) {
        case KeyboardField::FriendList:
        case KeyboardField::SpellMacros:
        case KeyboardField::WordMacros:
        case KeyboardField::ProfileText:
            EnterSettingsDialog(run);
            return;
        case KeyboardField::PostEditor:
            // The editor keeps the keyboard while one of its buttons has the focus, so the focus
            // decides whether Enter presses a button or is handled as a key in the text fields.
            if (IsEditorButtonFocused(*run.ui)) {
                EnterPostEditorButton(run);
            } else {
                HandlePostEditorEnter(*run.ui);
            }
            return;
        case KeyboardField::NpcAnswer:
            EnterNpcAnswer(run);
            return;
        case KeyboardField::ExchangeAmount:
            EnterExchangeAmount(run);
            return;
        case KeyboardField::MixAmount:
            EnterMixAmount(run);
            return;
        case KeyboardField::IgnoreMenu:
        case KeyboardField::IgnoreName:
            EnterIgnoreList(run);
            return;
        case KeyboardField::GoldAmount:
            EnterAmount(run);
            return;
        case KeyboardField::SpellAnswer:
            EnterSpellAnswer(run);
            return;
        case KeyboardField::SlotSwap:
            EnterSlotSwap(run);
            return;
        case KeyboardField::GroupInvite:
            EnterGroupInvite(run);
            return;
        case KeyboardField::ChatLine:
            EnterChatLine(run);
            return;
        case KeyboardField::WhisperName:
        case KeyboardField::WhisperMessage:
            EnterWhisper(run);
            return;
        case KeyboardField::None:
        case KeyboardField::CoveredDialog:  // the dialog shown over it takes Enter (TextFieldKey leaves it)
        case KeyboardField::ThrowQuestion:
        case KeyboardField::QuitQuestion:
            return;
    }
}

}  // namespace

bool IsEnterKey(SDL_Keycode key) {
    return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

void ShowOfflineSpeech(ClientRun& run, bool shout, const std::string& text) {
    // The conditional yields a temporary string in both cases, and binding it to a const reference
    // keeps it alive until the function returns. An empty user name falls back to the fixed
    // speaker.
    const std::string& name = run.options.username.empty() ? std::string(kOfflineSpeaker) : run.options.username;
    ShowOwnSpeech(*run.ui, name, shout ? kShoutMode : kSayMode, text);
}

// The modifiers are not read here, so the caller must already know that the press is a shortcut.
// C, X, V and A are taken even when they change nothing; any other key returns false. Copying
// works without a typing field, cutting and pasting need one.
bool HandleClipboardKey(ClientRun& run, const KeyPress& press) {
    UiState& ui = *run.ui;
    const bool typing = TakesTypedText(GetKeyboardField(ui));
    switch (press.key) {
        case SDLK_c:
        case SDLK_x: {
            if (press.key == SDLK_x && !typing) return true;
            const std::string selected = GetSelectedInputText(ui);
            // Stops before the clipboard is touched, so an empty selection does not wipe what it
            // holds.
            if (selected.empty()) return true;
            const bool copied = SDL_SetClipboardText(selected.c_str()) == 0;
            // SDL returns 0 on success. The cut text is deleted only after it has reached the
            // clipboard, so a failed copy loses nothing.
            if (press.key == SDLK_x && copied) DeleteInputSelection(ui);
            return true;
        }
        case SDLK_v: {
            if (!typing) return true;
            char* pasted = SDL_GetClipboardText();
            if (pasted != nullptr) {
                PasteText(ui, pasted);
                // SDL allocates the returned text and the caller owns it, so it is freed once the
                // paste is done.
                SDL_free(pasted);
            }
            return true;
        }
        case SDLK_a:
            SelectAllInput(ui);
            return true;
        default:
            return false;
    }
}

bool HandleCaretKey(ClientRun& run, const KeyPress& press) {
    UiState& ui = *run.ui;
    // Without a typing field the arrows are left to other handlers.
    if (!TakesTypedText(GetKeyboardField(ui))) return false;
    const bool shift = HasShift(press.modifiers);
    if (press.key == SDLK_LEFT || press.key == SDLK_RIGHT) {
        return MoveInputCaret(ui, press.key == SDLK_LEFT ? -1 : 1, shift);
    }
    const bool up_or_down = press.key == SDLK_UP || press.key == SDLK_DOWN;
    // The post body is asked first, so Up moves the caret by -1 line there. Only when it declines
    // does a plain Up or Down browse the input history; with Shift the press is then returned as
    // not taken.
    if (up_or_down && MovePostBodyCaretLine(ui, press.key == SDLK_UP ? -1 : 1, shift)) return true;
    if (up_or_down && !shift) {
        BrowseInputHistory(ui, press.key == SDLK_UP ? -1 : 1);
        return true;
    }
    return false;
}

// Backspace and Delete act on the UI state alone, while Enter may also send a request. Any other
// key is ignored.
void HandleTextFieldKey(ClientRun& run, const KeyPress& press) {
    if (press.key == SDLK_BACKSPACE) {
        HandleBackspace(*run.ui);
    } else if (press.key == SDLK_DELETE) {
        HandleDeleteKey(*run.ui);
    } else if (IsEnterKey(press.key)) {
        HandleEnter(run);
    }
}
