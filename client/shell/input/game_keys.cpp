/*
 * Turns SDL key presses, key releases and text events of the game screen into changes of the UI
 * state, the target and the input holds, and into requests to the server. HandleGameKey walks a
 * press down kBindings with a fresh KeyNotes; NotePrompts fills the notes, and the bindings below
 * it read them, so the order of the table is part of the behaviour. Holds started by a press live
 * in GameInputState until ReleaseGameKey or another action ends them, and RepeatTargetCycle steps
 * one of them from the frame loop. The text that follows a key-down arrives separately in
 * HandleGameText, where suppressed_char tells it which character to drop.
 */
#include "client/shell/input/game_keys.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "client/render/world/scene_geometry.h"
#include "client/session/geometry/directions.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/session/requests/world_requests.h"
#include "client/session/world/entity_model.h"
#include "client/shell/input/arrow_keys.h"
#include "client/shell/input/command_keys.h"
#include "client/shell/input/key_context.h"
#include "client/shell/input/login_actions.h"
#include "client/shell/input/logout.h"
#include "client/shell/input/prompt_keys.h"
#include "client/shell/input/single_keys.h"
#include "client/shell/input/text_keys.h"
#include "client/shell/input/walk_input.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/world_map.h"
#include "client/ui/overlays/client_timer.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/slot_keys.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"
#include "common/ascii_case.h"

namespace {

constexpr std::uint8_t kThrowOpcode = 0x17;
constexpr std::uint8_t kThrowConfirmed = 1;
constexpr std::uint8_t kGmLightStep = 10;
constexpr std::uint8_t kGmLightMax = 100;
// Shortest time between two list moves by the same held key, so at most ten moves a second however
// fast SDL repeats.
constexpr std::uint64_t kListKeyIntervalMs = 100;
// Up and Down scroll a post or mail view as the wheel does at this point of the dialog.
constexpr std::int32_t kViewScrollPointX = 50;
constexpr std::int32_t kViewScrollPointY = 150;
// Wait after the press before a held arrow starts to repeat; the step below then spaces the
// repeats.
constexpr std::uint64_t kTargetCycleDelayMs = 150;
constexpr std::uint64_t kTargetCycleStepMs = 55;

// One binding of the press order: it takes the press (true) or lets the next one look at it. `on_answer`: it
// still looks at a press that answered a one-key prompt; the others leave such a press alone.
struct KeyBinding {
    bool (*take)(ClientRun& run, const KeyPress& press, KeyNotes& notes);
    bool on_answer;
};

// These views are kept out of CtrlShortcut so that Ctrl reaches Clipboard, and in DialogListKey
// they scroll where other dialogs move a selection.
bool IsPostOrMailView(DialogKind kind) {
    return kind == DialogKind::PostView || kind == DialogKind::MailView;
}

// Modal: while the question is open each press ends here, whatever the key, so nothing below can
// act behind it. It has to stay first in kBindings for that.
bool ThrowConfirmation(ClientRun& run, const KeyPress& press, KeyNotes&) {
    UiState& ui = *run.ui;
    if (!IsThrowConfirmOpen(ui)) return false;
    if (press.key == SDLK_y) {
        const std::uint8_t slot = TakeThrowConfirmSlot(ui);
        // Slot 0 means there is no item to throw; the key is still used up, but nothing is sent.
        if (slot == 0) return true;
        if (!Requests(run).SendItemFrame(run.connection.get(),
                                         BuildItemCommandRequest(kThrowOpcode, slot, kThrowConfirmed))) {
            AppendNoticeText(ui, "Lempar hanya tersedia saat terhubung ke server.");
        }
    } else if (press.key == SDLK_n || press.key == SDLK_ESCAPE) {
        // The slot is taken and thrown away, so the refusal sends nothing to the server.
        TakeThrowConfirmSlot(ui);
    }
    return true;
}

// Stands above NotePrompts so that pressing Shift, Ctrl or Alt on the way to a combination is not
// read by an open one-key prompt as its answer.
bool ModifierAlone(ClientRun&, const KeyPress& press, KeyNotes&) {
    return IsModifierKey(static_cast<std::uint32_t>(press.key));
}

// Ctrl shortcuts outside the text fields and the post and mail views take every Ctrl press but Ctrl+F5, the
// reload of the assets among the single keys.
bool CtrlShortcut(ClientRun& run, const KeyPress& press, KeyNotes& notes) {
    UiState& ui = *run.ui;
    // Over a text field or a post or mail view Ctrl is left for Clipboard further down the list.
    if (!IsCtrlOnly(press.modifiers) || NeedsTextInput(ui) || IsPostOrMailView(GetDialogKind(ui))) return false;
    if (press.key == SDLK_F5) return false;
    const auto key = static_cast<std::uint32_t>(press.key);
    if (IsRefreshShortcut(key, press.modifiers)) {
        RequestRefresh(run);
    } else if (IsUserListShortcut(key, press.modifiers)) {
        TakeSingleKey(run, press, notes);  // its row says what it does over a dialog
    } else if (const std::uint8_t slot = LetterKeyToSlotWithCtrl(press.key, press.modifiers);
               slot != 0 && HasInventoryItem(ui, slot)) {
        Requests(run).UseItem(ui, run.connection.get(), slot);
    }
    // A Ctrl press that matches no shortcut, or names an empty inventory slot, is used up as well;
    // otherwise its letter would go on to the prompts and the single keys.
    return true;
}

// Never takes the press: it only fills the notes that Escape and the bindings after it read.
// Presses taken by the three bindings above it therefore leave an open prompt alone.
bool NotePrompts(ClientRun& run, const KeyPress& press, KeyNotes& notes) {
    NotePromptKey(run, press, notes);
    return false;
}

// Undoes one thing per press, the first match in this chain: target prompt, confirmed target,
// whole map, text field, NPC dialog, other dialog. With a target both chosen and a dialog open,
// the first Escape drops the target and the second closes the dialog.
bool Escape(ClientRun& run, const KeyPress& press, KeyNotes& notes) {
    if (press.key != SDLK_ESCAPE) return false;
    GameInputState& input = run.input;
    UiState& ui = *run.ui;
    // Runs before the chain, so a click-to-walk path is dropped whatever else Escape closes, even
    // when it only ended a one-key prompt.
    DropClickWalk(input);
    if (notes.prompt_was_open) return true;  // the prompt closed when it read the key
    if (IsTargetPromptOpen(ui)) {
        // Everything the target prompt gathered goes with it; a spell slot left pending would
        // still be waiting for a target, and a remembered arrow would keep RepeatTargetCycle
        // moving the target.
        ClearTargetPrompt(ui);
        input.pending_spell_slot = 0;
        input.current_target = 0;
        input.confirmed_target = 0;
        input.direct_target_spell = false;
        input.last_cycle_key = HeldKey{};
    } else if (input.confirmed_target != 0) {
        input.confirmed_target = 0;
        input.direct_target_spell = false;
    } else if (IsWholeMapView(ui)) {
        PlayUiClickSound(run.input, *run.audio);
        ToggleMinimap(ui);
    } else if (NeedsTextInput(ui) && !IsDialogOverKeyboardField(ui)) {
        // A dialog lying over the field is excluded by the condition, so Escape closes that dialog
        // in a later branch and the line beneath keeps its text.
        CancelPromptOrDialog(ui);
        StopTextInputUnlessNeeded(ui);
        SendPendingDialogReply(ui, run.connection.get());
    } else if (IsNpcDialogOpen(ui)) {
        CancelNpcDialog(ui);
        SendPendingDialogReply(ui, run.connection.get());
    } else if (IsDialogOrMarketOpen(ui)) {
        CloseActiveDialog(ui);  // an exchange's cancel goes out with the frame
    }
    // Escape is used up even when there was nothing to close, so it never reaches the text field
    // or single-key bindings.
    return true;
}

bool GmLight(ClientRun& run, const KeyPress& press, KeyNotes& notes) {
    // Plus is accepted as its own key code or as Shift with the equals key, since on many layouts
    // SDL reports the unshifted key.
    const bool raise = press.key == SDLK_PLUS || (press.key == SDLK_EQUALS && HasShift(press.modifiers));
    const bool lower = press.key == SDLK_MINUS;
    if ((!raise && !lower) || HasCommandModifier(press.modifiers) || IsPromptInvolved(notes) ||
        !IsPlainState(*run.ui) || !HasGmLightAuthority(*run.session)) {
        return false;
    }
    std::uint8_t& percent = run.input.gm_light_percent;
    // The sum is made in int and clamped before the cast: 100 + 10 gives 110 and stays at 100, and
    // 0 - 10 gives -10 and stays at 0, where a bare cast to eight bits would wrap to 246.
    percent = raise ? static_cast<std::uint8_t>(std::min<int>(percent + kGmLightStep, kGmLightMax))
                    : static_cast<std::uint8_t>(std::max<int>(percent - kGmLightStep, 0));
    AppendNoticeText(*run.ui, "Cahaya GM: " + std::to_string(percent) + "%");
    return true;
}

// Ends the spell prompt's answer: the letter is mapped to a slot, and the spell is used only if
// GetSpellSlotKind finds one there. The press is taken either way, so a wrong letter does not run
// its normal binding.
bool SpellChoiceAnswer(ClientRun& run, const KeyPress& press, KeyNotes& notes) {
    if (notes.answered != PromptAnswer::SpellChoice) return false;
    const std::uint8_t slot = LetterKeyToSlot(press.key, press.modifiers);
    std::uint8_t kind = 0;
    if (slot != 0 && GetSpellSlotKind(*run.ui, slot, kind)) UseMagicSlot(MakeTargetContext(run), slot);
    return true;
}

// Reached only while text is expected or a post or mail view is open: the Ctrl shortcuts took Ctrl otherwise.
bool Clipboard(ClientRun& run, const KeyPress& press, KeyNotes&) {
    return IsCtrlOnly(press.modifiers) && HandleClipboardKey(run, press);
}

bool ItemMixKey(ClientRun& run, const KeyPress& press, KeyNotes&) {
    if (press.key != SDLK_i || !HasShift(press.modifiers) || !IsPlainState(*run.ui)) return false;
    PlayUiClickSound(run.input, *run.audio);
    OpenItemMixDialog(*run.ui);
    return true;
}

bool MinimapKey(ClientRun& run, const KeyPress& press, KeyNotes&) {
    UiState& ui = *run.ui;
    if (press.key != SDLK_m || !HasShift(press.modifiers) || HasCommandModifier(press.modifiers) ||
        IsDialogOrMarketOpen(ui) || NeedsTextInput(ui)) {
        return false;
    }
    PlayUiClickSound(run.input, *run.audio);
    ToggleMinimap(ui);
    // Asked for only when the toggle left the minimap showing; switching it off, or playing
    // without a connection, sends nothing.
    if (IsMinimapShown(ui) && run.connection != nullptr) SendMinimapRequest(*run.connection);
    return true;
}

// Stands above the target, caret and list bindings, which also want the arrows, so on the world
// map an arrow moves the selection by one step in its direction.
bool WorldMapArrow(ClientRun& run, const KeyPress& press, KeyNotes&) {
    if (!IsArrowKey(press.key) || GetDialogKind(*run.ui) != DialogKind::WorldMap) return false;
    const auto [dx, dy] = StepOffset(ArrowDirection(static_cast<std::uint32_t>(press.key)));
    MoveWorldMapSelection(*run.ui, dx, dy);
    return true;
}

bool QuitPrompt(ClientRun& run, const KeyPress& press, KeyNotes&) {
    // Only y and n are answered here; any other key falls through to the bindings below while the
    // question stays open.
    if (GetKeyboardField(*run.ui) != KeyboardField::QuitQuestion) return false;
    if (press.key == SDLK_y) {
        ResetSessionOnLogout(run, LogoutReason::Left);
        return true;
    }
    if (press.key == SDLK_n) {
        CancelPromptOrDialog(*run.ui);  // the line beneath, if any, takes the keyboard again
        // The n answered the question: its character, which SDL sends after the key, is no letter of that line.
        run.input.suppressed_char = SDL_IsTextInputActive() ? 'n' : 0;
        StopTextInputUnlessNeeded(*run.ui);
        return true;
    }
    return false;
}

// Alt+X asks to quit over the line being typed, as the quit button does (over an exchange its row does nothing): a
// command, whose x is never a letter of the line.
bool QuitOverLine(ClientRun& run, const KeyPress& press, KeyNotes& notes) {
    // Shift is left out of the test on purpose, so Alt+Shift+X counts too; HandleGameText compares
    // without case and drops the capital X as well.
    const bool alt_only = HasAlt(press.modifiers) && !HasCtrl(press.modifiers) && !HasGui(press.modifiers);
    if (press.key != SDLK_x || !alt_only || !IsPromptLine(GetKeyboardField(*run.ui))) return false;
    run.input.suppressed_char = 'x';
    return TakeSingleKey(run, press, notes);
}

// Puts the target back on the own character, without opening the target prompt.
bool HomeKey(ClientRun& run, const KeyPress& press, KeyNotes&) {
    UiState& ui = *run.ui;
    if (press.key != SDLK_HOME || IsDialogOrMarketOpen(ui) || NeedsTextInput(ui)) return false;
    GameInputState& input = run.input;
    input.target_picked_by_mouse = false;
    input.current_target = GetOwnCharacterId(*run.session);
    ClearTarget(*run.world);
    // A confirmed target moves along with the current one; if none was confirmed, Home does not
    // confirm one.
    if (input.confirmed_target != 0) input.confirmed_target = input.current_target;
    // Ends the hold of an arrow still down, so that RepeatTargetCycle does not step straight off
    // the own character again.
    input.last_cycle_key = HeldKey{};
    return true;
}

// The target prompt opens on the own character (unless it is open already); `direct_spell`: a spell of kind 2
// is then cast on the current target at once.
void OpenTargetPrompt(ClientRun& run, bool direct_spell) {
    GameInputState& input = run.input;
    input.target_picked_by_mouse = false;
    // When the prompt is already open the current target is kept, so pressing V then only switches
    // it to direct casting.
    if (!IsTargetPromptOpen(*run.ui)) {
        input.current_target = GetOwnCharacterId(*run.session);
        ClearTarget(*run.world);
    }
    input.confirmed_target = 0;
    input.pending_spell_slot = 0;
    input.direct_target_spell = direct_spell;
    BeginTargetPrompt(*run.ui);
    input.last_cycle_key = HeldKey{};
}

bool DirectTargetKey(ClientRun& run, const KeyPress& press, KeyNotes& notes) {
    UiState& ui = *run.ui;
    // The table already skips this binding for a press that answered a prompt; IsPromptInvolved
    // also holds it back while a prompt is open or being asked for.
    if (press.key != SDLK_v || HasAnyModifier(press.modifiers) || IsPromptInvolved(notes) || IsDialogOrMarketOpen(ui) ||
        NeedsTextInput(ui)) {
        return false;
    }
    OpenTargetPrompt(run, true);
    // The arrows choose targets from here on, so walking input from before the prompt is reset.
    ResetMovementInput(run.input);
    return true;
}

// Shared by the first press and the held repeat, so both turn an arrow into the same step.
std::uint32_t CycleByArrow(WorldState& world, std::uint32_t current, std::uint32_t own_id, std::uint32_t key) {
    const auto [dx, dy] = StepOffset(ArrowDirection(key));
    return CycleTargetByArrow(world, current, own_id, dx, dy);
}

bool TargetCycleKey(ClientRun& run, const KeyPress& press, KeyNotes&) {
    if (!IsArrowKey(press.key) || !IsTargetPromptOpen(*run.ui)) return false;
    GameInputState& input = run.input;
    input.target_picked_by_mouse = false;
    const auto key = static_cast<std::uint32_t>(press.key);
    // SDL's repeats are used up without a step, because RepeatTargetCycle keeps its own timing;
    // stepping here too would move the target twice. A repeat of an arrow that is no longer
    // remembered counts as a new press.
    if (press.repeat && input.last_cycle_key.key == key) return true;  // the frame loop repeats a held key
    input.last_cycle_key = {key, press.now_ms, press.now_ms};
    input.current_target = CycleByArrow(*run.world, input.current_target, GetOwnCharacterId(*run.session), key);
    return true;
}

bool CaretKey(ClientRun& run, const KeyPress& press, KeyNotes&) {
    return NeedsTextInput(*run.ui) && HandleCaretKey(run, press);
}

bool ChatScrollKey(ClientRun& run, const KeyPress& press, KeyNotes&) {
    // Does not ask whether a dialog is open, and stands above DialogListKey, so Shift with Up or
    // Down scrolls the chat even over a dialog's list.
    if ((press.key != SDLK_UP && press.key != SDLK_DOWN) || !HasShift(press.modifiers) || NeedsTextInput(*run.ui)) {
        return false;
    }
    ScrollChatLog(*run.ui, press.key == SDLK_UP ? 1 : -1);
    // Starts the hold for the chat log; ReleaseGameKey clears it when this same key comes up.
    run.input.chat_scroll_key = {static_cast<std::uint32_t>(press.key), press.now_ms, press.now_ms};
    return true;
}

// Has two uses: over a dialog or the market it moves the focus, Shift going backwards; otherwise
// it first opens the target prompt and, pressed again, confirms the current target.
bool TabKey(ClientRun& run, const KeyPress& press, KeyNotes&) {
    if (press.key != SDLK_TAB) return false;
    UiState& ui = *run.ui;
    GameInputState& input = run.input;
    const bool backwards = HasShift(press.modifiers);
    if (!IsDialogOrMarketOpen(ui)) {
        if (NeedsTextInput(ui)) return false;
        if (IsTargetPromptOpen(ui)) {
            // A target that is not a living entity is not confirmed: the prompt stays open and the
            // player can pick another.
            if (IsLivingEntity(*run.world, input.current_target, GetOwnCharacterId(*run.session))) {
                input.confirmed_target = input.current_target;
                ClearTargetPrompt(ui);
                input.pending_spell_slot = 0;
                input.direct_target_spell = false;
            }
            input.last_cycle_key = HeldKey{};
        } else {
            OpenTargetPrompt(run, false);
        }
    } else if (!CyclePostEditorFocus(ui, backwards) && !CycleSettingsFocus(ui, backwards)) {
        CycleDialogButtonFocus(ui, backwards);
    }
    return true;
}

bool DialogListKey(ClientRun& run, const KeyPress& press, KeyNotes&) {
    if ((press.key != SDLK_UP && press.key != SDLK_DOWN) || !IsDialogOrMarketOpen(*run.ui)) return false;
    HeldKey& list_key = run.input.list_key;
    const auto key = static_cast<std::uint32_t>(press.key);
    // Drops repeats that come too early, measured from the last move and not from the last event.
    // With a move at 1000 ms, repeats at 1030 and 1090 do nothing and one at 1120 moves again. The
    // other arrow, or a new press after a release, moves at once.
    if (list_key.key == key && press.now_ms - list_key.last_step_ms < kListKeyIntervalMs) return true;
    list_key.key = key;
    UiState& ui = *run.ui;
    const std::int32_t delta = press.key == SDLK_UP ? -1 : 1;
    // Each call returns whether its list was there to move, so the first that fits ends the chain;
    // only when none did and a post or mail is shown does the text scroll.
    if (!CycleExchangeItemPicker(ui, delta) && !CycleMixItemPicker(ui, delta) && !MoveListSelection(ui, delta) &&
        !MoveBoardListSelection(ui, delta) && IsPostOrMailView(GetDialogKind(ui))) {
        const SDL_Rect dialog = GetDialogRect(ui);
        // The sign is turned because the scroll counts like a wheel, up being positive: Up has a
        // delta of -1 and scrolls by +1.
        ScrollBoardDialog(ui, dialog.x + kViewScrollPointX, dialog.y + kViewScrollPointY, -delta);
    }
    SendPendingBoardRequest(ui, run.connection.get());
    list_key.pressed_ms = list_key.last_step_ms = press.now_ms;
    return true;
}

// While a field has the keyboard no key reaches the game's bindings. An editor hidden under a dialog from the
// server takes no key: Enter presses that dialog's button.
bool TextFieldKey(ClientRun& run, const KeyPress& press, KeyNotes&) {
    const KeyboardField field = GetKeyboardField(*run.ui);
    if (field == KeyboardField::None || (field == KeyboardField::CoveredDialog && IsEnterKey(press.key))) return false;
    HandleTextFieldKey(run, press);
    return true;
}

bool WordMacro(ClientRun& run, const KeyPress& press, KeyNotes& notes) {
    if (notes.word_macro == 0) return false;
    // The gate is given SDL's event time and repeat flag and decides whether a held key fires
    // again. A refused press still counts as taken, so it cannot fall through to another binding.
    if (!TryFireMacroKey(run.input.macro_gate, static_cast<std::uint32_t>(press.key), press.repeat, press.event_ms)) {
        return true;
    }
    std::string text;
    if (!GetWordMacro(*run.ui, notes.word_macro, text)) return true;
    // Away from the map server a null connection is passed; when the macro is not sent, the text
    // is shown as local speech instead.
    if (!Requests(run).SayWordMacro(OnMapServer(run) ? run.connection.get() : nullptr, text)) {
        ShowOfflineSpeech(run, false, text);
    }
    return true;
}

// Enter on an open dialog or the market presses its focused button.
bool DialogEnter(ClientRun& run, const KeyPress& press, KeyNotes&) {
    // Comes after TextFieldKey, so Enter gets here only when no field took it, which includes a
    // field covered by a dialog.
    UiState& ui = *run.ui;
    if (!IsEnterKey(press.key) || !IsDialogOrMarketOpen(ui)) return false;
    const DialogCommand command = PressFocusedDialogButton(ui);
    if (command != DialogCommand::None) PlayUiClickSound(run.input, *run.audio);
    // These commands lead to a field to type in; SDL delivers text events only while text input is
    // started.
    if (command == DialogCommand::Write || command == DialogCommand::Reply ||
        (command == DialogCommand::Add && IsMixAmountInputActive(ui))) {
        SDL_StartTextInput();
    } else if (command == DialogCommand::Close || command == DialogCommand::Cancel) {
        StopTextInputUnlessNeeded(ui);
    }
    ServerConnection* connection = run.connection.get();
    // The button press leaves its requests waiting in the UI state, so each sender is called
    // whatever the command was.
    SendPendingBoardRequest(ui, connection);
    SendPendingDialogReply(ui, connection);
    SendCraftingRequest(ui, connection);
    SendPendingOptionChanges(ui, connection, *run.world, *run.audio);
    // No post goes out here: the editor's Send is its own field's Enter, and an editor that comes back as the dialog
    // over it closes is not sent with it.
    return true;
}

bool PromptRequestOrAnswer(ClientRun& run, const KeyPress& press, KeyNotes& notes) {
    return ActOnPromptKey(run, press, notes);
}

bool EnterToTalk(ClientRun& run, const KeyPress& press, KeyNotes&) {
    if (!IsEnterKey(press.key) || press.repeat || !IsEnterToTalkOn(*run.ui)) return false;
    BeginChatInput(*run.ui, false);
    SDL_StartTextInput();
    return true;
}

bool SpellChoiceRequest(ClientRun& run, const KeyPress&, KeyNotes& notes) {
    if (!notes.spell_choice_request) return false;
    // The prompt shown in the UI and the flag in the input state are set together, so that the
    // next press is read as the spell's letter.
    BeginSpellChoicePrompt(*run.ui);
    run.input.spell_choice_prompt = true;
    return true;
}

bool SpellMacro(ClientRun& run, const KeyPress&, KeyNotes& notes) {
    if (notes.spell_slot == 0) return false;
    UseMagicSlot(MakeTargetContext(run), notes.spell_slot);
    return true;
}

// The bindings in the order they are asked.
constexpr KeyBinding kBindings[] = {
    {ThrowConfirmation, true},
    {ModifierAlone, true},
    {CtrlShortcut, true},
    {NotePrompts, true},
    {Escape, true},
    {GmLight, false},
    {SpellChoiceAnswer, true},
    {Clipboard, false},
    {ItemMixKey, false},
    {MinimapKey, false},
    {WorldMapArrow, false},
    {QuitPrompt, false},
    {QuitOverLine, false},
    {HomeKey, false},
    {DirectTargetKey, false},
    {TargetCycleKey, false},
    {CaretKey, false},
    {ChatScrollKey, false},
    {TabKey, false},
    {DialogListKey, false},
    {TextFieldKey, false},
    {TakeCommandKey, false},
    {WordMacro, false},
    {TakeWorldMapEnter, false},
    {DialogEnter, false},
    {PromptRequestOrAnswer, true},
    {EnterToTalk, false},
    {SpellChoiceRequest, false},
    {SpellMacro, false},
    {TakeSingleKey, false},
};

}  // namespace

bool PassesKeyRepeatFilter(const UiState& ui, const KeyPress& press) {
    if (!press.repeat) return true;
    const SDL_Keycode key = press.key;
    // Held Alt+digit has to come through here, because WordMacro's gate is what limits its
    // repeats.
    if (AltDigitKeyToQuickSlot(key, press.modifiers) != 0 && IsPlainState(ui)) return true;
    if (NeedsTextInput(ui) && (key == SDLK_BACKSPACE || key == SDLK_DELETE || IsArrowKey(key))) return true;
    if (IsArrowKey(key) && (IsTargetPromptOpen(ui) || GetDialogKind(ui) == DialogKind::WorldMap)) return true;
    // Shift is excluded because ChatScrollKey remembers that hold itself; SDL's repeats would
    // scroll on top of it.
    return (key == SDLK_UP || key == SDLK_DOWN) && !HasShift(press.modifiers) && IsDialogOrMarketOpen(ui);
}

void HandleGameKey(ClientRun& run, const KeyPress& press) {
    // SDL queues a key's text right behind its key-down: a hot key's character that has not come by the next press
    // never comes, and the player's next letter is not it.
    run.input.suppressed_char = 0;
    // Made anew for each press, so nothing a prompt noted carries over to the next key.
    KeyNotes notes;
    for (const KeyBinding& binding : kBindings) {
        // Tested again before each binding because NotePrompts may set the answer midway. After
        // that only Escape, SpellChoiceAnswer and PromptRequestOrAnswer still see an answering
        // press.
        if (notes.answered != PromptAnswer::None && !binding.on_answer) continue;
        if (binding.take(run, press, notes)) return;
    }
}

void ReleaseGameKey(GameInputState& input, SDL_Keycode key) {
    const auto code = static_cast<std::uint32_t>(key);
    ReleaseMacroKey(input.macro_gate, code);
    // Must run before the newest held arrow is looked up below, or the key just released could be
    // found again.
    ReleaseArrowKey(input.arrow_keys, code);
    // Each hold is cleared only by its own key, so letting go of another key does not stop a
    // running repeat.
    if (input.list_key.key == code) input.list_key = HeldKey{};
    if (input.newest_arrow_key == code) {
        // Walking falls back to an arrow still down: with Up held and then Right, releasing Right
        // makes Up the driving key again and, while walking is active, sets the facing to 0.
        input.newest_arrow_key = GetNewestHeldArrow(input.arrow_keys);
        if (input.newest_arrow_key != 0 && IsArrowWalkActive(input.arrow_keys)) {
            input.pending_facing = ArrowDirection(input.newest_arrow_key);
        }
    }
    if (input.chat_scroll_key.key == code) input.chat_scroll_key = HeldKey{};
    if (input.last_cycle_key.key == code) input.last_cycle_key = HeldKey{};
    if (key == SDLK_SPACE) input.attack_held_space = false;
    if (key == SDLK_a) input.attack_held_a = false;
}

void HandleGameText(ClientRun& run, const char* text) {
    UiState& ui = *run.ui;
    if (!NeedsTextInput(ui)) return;
    const std::uint8_t suppressed = run.input.suppressed_char;
    // One text event uses up the mark whether it matches or not, so at most one character is ever
    // dropped for a hot key.
    run.input.suppressed_char = 0;
    // A letter's case is Shift's or Caps Lock's: either is the key's own character.
    const bool swallowed = suppressed != 0 && text[0] != '\0' && text[1] == '\0' &&
                           LowerAsciiChar(text[0]) == LowerAsciiChar(static_cast<char>(suppressed));
    // With x suppressed, a lone "x" or "X" is dropped, while "xy" or a multi-byte character is
    // typed, since the match needs a text of exactly one byte.
    if (!swallowed) HandleTypedText(ui, text);
    StopTextInputUnlessNeeded(ui);
}

// Makes at most one step per call, and late frames are not caught up. For a press at 1000 ms, a
// frame at 1160 makes the first step and the next comes from 1215 on. It does not look at the
// prompt itself: clearing last_cycle_key is what stops it.
void RepeatTargetCycle(GameInputState& input, WorldState& world, std::uint32_t own_id, std::uint64_t now_ms) {
    HeldKey& key = input.last_cycle_key;
    if (key.key == 0 || now_ms - key.pressed_ms < kTargetCycleDelayMs ||
        now_ms - key.last_step_ms < kTargetCycleStepMs) {
        return;
    }
    input.current_target = CycleByArrow(world, input.current_target, own_id, key.key);
    if (input.confirmed_target != 0) input.confirmed_target = input.current_target;
    key.last_step_ms = now_ms;
}
