/*
 * Handles the command line's one-key prompts in two passes over the same press. NotePromptKey
 * compares the flags in GameInputState with the lines UiState shows, closes the prompt the key
 * answers and writes the outcome to KeyNotes; ActOnPromptKey then reads those notes and sends the
 * request or opens the next prompt. A flag and its line have to change together, because the flag
 * decides who gets the next key. The opcode and the "all" choice wait in GameInputState between
 * the press that opens a prompt and the one that answers it.
 */
#include "client/shell/input/prompt_keys.h"

#include <array>

#include "client/session/requests/item_requests.h"
#include "client/session/requests/social_requests.h"
#include "client/shell/input/key_context.h"
#include "client/shell/startup/client_run.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/panel/slot_operations.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/input_gates.h"
#include "client/ui/state/slot_keys.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/chat_log.h"

namespace {

constexpr std::uint8_t kWieldOpcode = 0x12;
constexpr std::uint8_t kGiveOpcode = 0x29;
// The equipment slot that the minus key empties under the wield prompt.
constexpr std::int32_t kWeaponSlot = 1;
constexpr std::int32_t kLastExpression = 15;  // a..p

// The equipment slots that "take everything off" empties, one request each.
constexpr std::array<std::int32_t, 14> kAllEquipmentSlots = {1, 2, 3, 4, 6, 7, 8, 13, 14, 16, 20, 21, 22, 23};

constexpr const char* kTakeOffRefused = "Equipment hanya dapat dilepas saat terhubung ke server.";
constexpr const char* kUnknownEquipmentSlot = "Slot tidak dikenal. Tekan Shift+T untuk mencoba lagi.";
constexpr const char* kEmoteRefused = "Ekspresi hanya tersedia saat terhubung ke server.";
constexpr const char* kDropRefused = "Barang hanya dapat dijatuhkan saat terhubung ke server.";
constexpr const char* kItemCommandRefused = "Perintah item hanya tersedia saat terhubung ke server.";

bool AnyOneKeyPromptOpen(const GameInputState& input) {
    return input.item_choice_prompt || input.drop_prompt || input.emotion_prompt || input.unequip_prompt ||
           input.spell_choice_prompt;
}

// Slash and backslash both stand for gold instead of an item letter, in the drop prompt and, for
// the give opcode only, in the item choice.
bool IsGoldKey(SDL_Keycode key) {
    return key == SDLK_SLASH || key == SDLK_BACKSLASH;
}

// The flag comes by reference so that the caller hands over the very field it has just tested. The
// line on screen is left to the caller, as the prompts have different close calls.
void Answer(KeyNotes& notes, PromptAnswer answer, bool& flag) {
    notes.answered = answer;
    flag = false;
}

// A one-key prompt whose line the interface closed (a dialog from the server took its place) answers no key.
void ForgetClosedPrompts(GameInputState& input, const UiState& ui) {
    // Item choice and drop share one line, so when it is gone both flags have to fall.
    if (!IsItemChoicePromptOpen(ui)) {
        input.item_choice_prompt = false;
        input.drop_prompt = false;
    }
    if (!IsEmotionPromptOpen(ui)) input.emotion_prompt = false;
    if (!IsUnequipPromptOpen(ui)) input.unequip_prompt = false;
    if (!IsSpellChoicePromptOpen(ui)) input.spell_choice_prompt = false;
}

// With neither flag set the line is not touched; otherwise both flags and the shared line go
// together.
void CloseItemChoiceAndDrop(GameInputState& input, UiState& ui) {
    if (!input.item_choice_prompt && !input.drop_prompt) return;
    input.item_choice_prompt = false;
    input.drop_prompt = false;
    CloseItemChoicePrompt(ui);
}

void CloseSpellChoice(GameInputState& input, UiState& ui) {
    if (!input.spell_choice_prompt) return;
    input.spell_choice_prompt = false;
    CloseSpellChoicePrompt(ui);
}

void CloseEmotion(GameInputState& input, UiState& ui) {
    if (!input.emotion_prompt) return;
    input.emotion_prompt = false;
    CloseEmotionPrompt(ui);
}

// Sends one request per slot and remembers a failure instead of stopping, so fourteen failed sends
// still give a single notice. The loop dereferences run.connection and is therefore entered only
// after OnMapServer has agreed.
void TakeOffEverything(ClientRun& run) {
    bool refused = !OnMapServer(run);
    if (!refused) {
        for (const std::int32_t slot : kAllEquipmentSlots) {
            if (!SendTakeOff(*run.connection, slot)) refused = true;  // the others still go out
        }
    }
    if (refused) AppendNoticeText(*run.ui, kTakeOffRefused);
}

// Shift+A is tested before the slot lookup, so it empties everything and never reaches
// GetUnequipSlotForKey. A result of 0 from that lookup means the key names no slot; it gets its
// own notice and nothing is sent.
void AnswerUnequip(ClientRun& run, const KeyPress& press) {
    if (press.key == SDLK_a && HasShift(press.modifiers) && !HasCommandModifier(press.modifiers)) {
        TakeOffEverything(run);
        return;
    }
    const std::uint8_t slot = GetUnequipSlotForKey(static_cast<std::uint32_t>(press.key), press.modifiers);
    if (slot == 0) {
        AppendNoticeText(*run.ui, kUnknownEquipmentSlot);
    } else if (run.connection == nullptr || !SendTakeOff(*run.connection, slot)) {
        AppendNoticeText(*run.ui, kTakeOffRefused);
    }
}

void AnswerEmotion(ClientRun& run, const KeyPress& press) {
    // Letter keycodes are consecutive, so the distance from a is the expression number: c sends 2
    // and p sends 15. Any other key sends nothing and gives no notice, though NotePromptKey has
    // already closed the prompt.
    if (HasCommandModifier(press.modifiers) || press.key < SDLK_a || press.key > SDLK_a + kLastExpression) return;
    if (run.connection == nullptr || !SendEmote(*run.connection, press.key - SDLK_a)) {
        AppendNoticeText(*run.ui, kEmoteRefused);
    }
}

void AnswerDrop(ClientRun& run, const KeyPress& press) {
    // Gold needs an amount first, so this key sends nothing: it opens the amount prompt, and SDL
    // text input is started for the typing. The false marks a drop; the give branch of
    // AnswerItemChoice passes true.
    if (IsGoldKey(press.key)) {
        BeginAmountPrompt(*run.ui, false);
        SDL_StartTextInput();
        return;
    }
    const std::uint8_t slot = LetterKeyToSlotWithCtrl(press.key, press.modifiers);
    if (slot == 0 || !HasInventoryItem(*run.ui, slot)) return;
    // drop_all was stored when the prompt opened, so the modifiers of this press do not decide it:
    // Shift+D followed by a plain item letter sends 1, a plain d and the same letter sends 0.
    if (run.connection == nullptr || !SendDropItem(*run.connection, slot, run.input.drop_all ? 1 : 0)) {
        AppendNoticeText(*run.ui, kDropRefused);
    }
}

void AnswerItemChoice(ClientRun& run, const KeyPress& press) {
    const std::uint8_t opcode = run.input.item_prompt_opcode;
    if (opcode == kGiveOpcode && IsGoldKey(press.key)) {
        BeginAmountPrompt(*run.ui, true);
        SDL_StartTextInput();
        return;
    }
    // Minus counts only for the wield opcode and becomes a take-off request for the weapon slot.
    // It has to be caught before the letter lookup, which is only for inventory slots.
    if (opcode == kWieldOpcode && press.key == SDLK_MINUS) {
        if (!Requests(run).SendItemFrame(run.connection.get(), BuildTakeOffRequest(kWeaponSlot))) {
            AppendNoticeText(*run.ui, kTakeOffRefused);
        }
        return;
    }
    const std::uint8_t slot = LetterKeyToSlotWithCtrl(press.key, press.modifiers);
    // A key without a slot, or a letter whose slot is empty, ends the prompt without a request or
    // a notice.
    if (slot == 0 || !HasInventoryItem(*run.ui, slot)) return;
    const std::uint8_t all = run.input.item_prompt_all;
    if (!Requests(run).SendItemFrame(run.connection.get(), BuildItemCommandRequest(opcode, slot, all))) {
        AppendNoticeText(*run.ui, kItemCommandRefused);
    }
}

}  // namespace

// Works through the prompts in a fixed order, and a press that one of them has used must not be
// read again as a command. That is why the later lookups ask IsPromptInvolved first.
void NotePromptKey(ClientRun& run, const KeyPress& press, KeyNotes& notes) {
    GameInputState& input = run.input;
    UiState& ui = *run.ui;
    const SDL_Keycode key = press.key;
    const std::uint16_t mod = press.modifiers;
    // Read once, before any prompt is closed below, so that all the later tests judge the state in
    // which the press arrived.
    const bool plain = IsPlainState(ui);
    const bool no_command = !HasCommandModifier(mod);
    ForgetClosedPrompts(input, ui);
    // Comes after ForgetClosedPrompts, so a prompt whose line has already gone does not count as
    // open.
    notes.prompt_was_open = AnyOneKeyPromptOpen(input);

    // Answer clears the flag, so its old value is kept here. Without the copy, Shift+T pressed as
    // an answer to the unequip prompt would at once be noted as a request to open it again.
    const bool unequip_was_open = input.unequip_prompt;
    if (input.unequip_prompt) {
        Answer(notes, PromptAnswer::Unequip, input.unequip_prompt);
        CloseUnequipPrompt(ui);
    }
    if (plain && !unequip_was_open) {
        if (input.emotion_prompt) {
            Answer(notes, PromptAnswer::Emotion, input.emotion_prompt);
            CloseEmotionPrompt(ui);
        } else if (!input.item_choice_prompt && !input.drop_prompt && !input.spell_choice_prompt) {
            const bool shift = HasShift(mod);
            if (key == SDLK_t && shift && no_command) notes.unequip_request = true;
            if ((key == SDLK_SEMICOLON || key == SDLK_COLON) && shift && no_command) notes.emotion_request = true;
            if (key == SDLK_d && no_command) {
                notes.drop_request = true;
                notes.drop_all = shift;
            }
        }
    }
    // The expression prompt also takes its key outside the plain state; the branch above covers
    // only the plain one.
    if (!plain && input.emotion_prompt) {
        Answer(notes, PromptAnswer::Emotion, input.emotion_prompt);
        CloseEmotionPrompt(ui);
    }
    if (input.drop_prompt) {
        Answer(notes, PromptAnswer::Drop, input.drop_prompt);
        CloseItemChoicePrompt(ui);
    }
    if (input.item_choice_prompt) {
        Answer(notes, PromptAnswer::ItemChoice, input.item_choice_prompt);
        CloseItemChoicePrompt(ui);
    }
    // Looks for an item command only if the press is still free, so a letter that has just
    // answered a prompt does not open another one.
    if (plain && !IsPromptInvolved(notes)) {
        std::uint8_t opcode = 0;
        bool all = false;
        if (GetItemCommandForKey(static_cast<std::uint32_t>(key), mod, opcode, all)) {
            notes.item_choice_request = true;
            notes.item_opcode = opcode;
            notes.item_all = all;
        }
    }
    // The answer is only recorded and the line closed; ActOnPromptKey does not act on it.
    if (input.spell_choice_prompt) {
        Answer(notes, PromptAnswer::SpellChoice, input.spell_choice_prompt);
        CloseSpellChoicePrompt(ui);
    } else if (!IsDialogOrMarketOpen(ui) && !NeedsTextInput(ui) && !IsPromptInvolved(notes)) {
        if (key == SDLK_z && HasShift(mod) && no_command) {
            notes.spell_choice_request = true;
        } else if (DigitKeyToQuickSlot(key, mod) != 0) {
            const std::uint8_t slot = GetMacroLetterForKey(ui, key, mod);
            std::uint8_t kind = 0;
            // The slot is noted only if it holds a spell. The kind is needed just for the lookup
            // and is not kept.
            if (slot != 0 && GetSpellSlotKind(ui, slot, kind)) notes.spell_slot = slot;
        }
    }
    if (plain && !IsPromptInvolved(notes)) notes.word_macro = AltDigitKeyToQuickSlot(key, mod);
}

// Depends on NotePromptKey having run for the same press: the answered prompt is already closed
// here, and only the notes tell which one it was.
bool ActOnPromptKey(ClientRun& run, const KeyPress& press, const KeyNotes& notes) {
    GameInputState& input = run.input;
    UiState& ui = *run.ui;
    if (notes.unequip_request) {
        CloseItemChoiceAndDrop(input, ui);
        CloseSpellChoice(input, ui);
        CloseEmotion(input, ui);
        BeginUnequipPrompt(ui);
        input.unequip_prompt = true;
        return true;
    }
    switch (notes.answered) {
        case PromptAnswer::Unequip:
            AnswerUnequip(run, press);
            return true;
        case PromptAnswer::Emotion:
            AnswerEmotion(run, press);
            return true;
        case PromptAnswer::Drop:
            AnswerDrop(run, press);
            return true;
        case PromptAnswer::ItemChoice:
            AnswerItemChoice(run, press);
            return true;
        // A spell choice answer sends nothing here and does not by itself make the function return
        // true.
        case PromptAnswer::SpellChoice:
        case PromptAnswer::None:
            break;
    }
    if (notes.emotion_request) {
        CloseItemChoiceAndDrop(input, ui);
        CloseSpellChoice(input, ui);
        BeginEmotionPrompt(ui);
        input.emotion_prompt = true;
        return true;
    }
    if (notes.drop_request) {
        // Closing has to come before BeginDropPrompt: the drop prompt uses the item choice line,
        // so closing afterwards would shut the prompt just opened.
        CloseItemChoiceAndDrop(input, ui);
        CloseSpellChoice(input, ui);
        input.drop_all = notes.drop_all;
        BeginDropPrompt(ui, notes.drop_all);
        input.drop_prompt = true;
        return true;
    }
    if (notes.item_choice_request) {
        // Kept for the next press, which brings only a letter: AnswerItemChoice builds its request
        // from this opcode and "all" value.
        input.item_prompt_opcode = notes.item_opcode;
        input.item_prompt_all = notes.item_all ? 1 : 0;
        CloseItemChoiceAndDrop(input, ui);
        CloseSpellChoice(input, ui);
        BeginItemChoicePrompt(ui, GetItemCommandPrompt(notes.item_opcode, notes.item_all));
        input.item_choice_prompt = true;
        return true;
    }
    return false;
}
