/*
 * Works out from the interface state which field has the keyboard, and changes nothing in that
 * state. Two switch tables hold the fixed facts: one gives a dialog kind its composing field and
 * whether it is kept beneath a server dialog, the other gives a field its place and whether it
 * takes text. GetKeyboardField combines the first table, through GetComposingDialog, with the open
 * prompt line and the pending questions, and the first match wins. The queries at the end classify
 * a field through the second table.
 */
#include "client/ui/state/keyboard_field.h"

#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"

namespace {

// Nowhere covers the questions and the covered dialog as well as None, so IsDialogField and
// IsPromptLine are both false for them.
enum class FieldPlace : std::uint8_t { Nowhere, Dialog, Line };

struct FieldTraits {
    FieldPlace place = FieldPlace::Nowhere;
    bool takes_text = false;
};

constexpr FieldTraits kDialogText{FieldPlace::Dialog, true};
constexpr FieldTraits kLineText{FieldPlace::Line, true};
constexpr FieldTraits kNoText{};

// Every value's row; there is no default, so a value without one is a compile error (-Wswitch is an error).
constexpr FieldTraits TraitsOf(KeyboardField field) {
    switch (field) {
        case KeyboardField::FriendList:
        case KeyboardField::SpellMacros:
        case KeyboardField::WordMacros:
        case KeyboardField::ProfileText:
        case KeyboardField::PostEditor:
        case KeyboardField::NpcAnswer:
        case KeyboardField::ExchangeAmount:
        case KeyboardField::MixAmount:
            return kDialogText;
        case KeyboardField::IgnoreMenu:
        case KeyboardField::IgnoreName:
        case KeyboardField::GoldAmount:
        case KeyboardField::SpellAnswer:
        case KeyboardField::SlotSwap:
        case KeyboardField::GroupInvite:
        case KeyboardField::ChatLine:
        case KeyboardField::WhisperName:
        case KeyboardField::WhisperMessage:
            return kLineText;
        case KeyboardField::None:
        case KeyboardField::CoveredDialog:
        case KeyboardField::ThrowQuestion:
        case KeyboardField::QuitQuestion:
            return kNoText;
    }
    // Reached only by a number that is no enumerator, for instance after a cast; it then counts as
    // a field without text.
    return kNoText;
}

// Every kind's row; there is no default, so a kind added without one is a compile error (-Wswitch is an error).
constexpr ComposingDialog ComposingDialogOf(DialogKind kind) {
    using F = KeyboardField;
    using K = KeptUnderServer;
    switch (kind) {
        case DialogKind::FriendList:
            return {F::FriendList, K::Yes};
        case DialogKind::SpellMacros:
            return {F::SpellMacros, K::Yes};
        case DialogKind::WordMacros:
            return {F::WordMacros, K::Yes};
        case DialogKind::ProfileText:
            return {F::ProfileText, K::Yes};
        // Both editors share one field value, so the focus test in GetComposingDialog covers posts
        // and mails alike.
        case DialogKind::PostEditor:
        case DialogKind::MailEditor:
            return {F::PostEditor, K::Yes};
        case DialogKind::NpcInput:
            return {F::NpcAnswer, K::UnlessNpcDialog};
        case DialogKind::ExchangeAmount:
            return {F::ExchangeAmount, K::No};
        // These lists have no field and yet are kept, so a caller cannot tell from the field alone
        // whether a dialog is kept.
        case DialogKind::ItemMix:
        case DialogKind::MixItemPicker:
            return {F::None, K::Yes};
        case DialogKind::MixAmount:
            return {F::MixAmount, K::Yes};
        case DialogKind::None:
        case DialogKind::BoardList:
        case DialogKind::PostList:
        case DialogKind::PostView:
        case DialogKind::MailList:
        case DialogKind::MailView:
        case DialogKind::BoardPage:
        case DialogKind::UserList:
        case DialogKind::NpcMenu:
        case DialogKind::NpcText:
        case DialogKind::MerchantBuy:
        case DialogKind::MerchantSell:
        case DialogKind::PopupText:
        case DialogKind::PaperText:
        case DialogKind::Exchange:
        case DialogKind::ExchangeItemPicker:
        case DialogKind::SoundSettings:
        case DialogKind::Options:
        case DialogKind::ExtraOptions:
        case DialogKind::WorldMap:
            return {};
    }
    return {};
}

}  // namespace

ComposingDialog GetComposingDialog(const UiState& ui) {
    ComposingDialog dialog = ComposingDialogOf(ui.dialog_kind);
    // Without a focused field the whole row is dropped, so `kept` becomes No too. The next line
    // differs: a closed amount question clears only the field, and MixAmount still reports Yes for
    // `kept`.
    if (dialog.field == KeyboardField::PostEditor && ui.editor_focus_field == 0) return {};
    if (dialog.field == KeyboardField::MixAmount && !ui.mix_amount_open) dialog.field = KeyboardField::None;
    return dialog;
}

KeyboardField GetPromptLineField(const UiState& ui) {
    const PromptLines& lines = ui.lines;
    switch (lines.open) {
        case PromptLine::None:
            return KeyboardField::None;
        case PromptLine::IgnoreList:
            // Every stage other than 2 counts as the menu.
            return lines.ignore_menu_stage == 2 ? KeyboardField::IgnoreName : KeyboardField::IgnoreMenu;
        case PromptLine::GiveGold:
        case PromptLine::DropGold:
            return KeyboardField::GoldAmount;
        case PromptLine::SpellAnswer:
            return KeyboardField::SpellAnswer;
        case PromptLine::ItemSwap:
        case PromptLine::SpellSwap:
            return KeyboardField::SlotSwap;
        case PromptLine::GroupInvite:
            return KeyboardField::GroupInvite;
        case PromptLine::Say:
        case PromptLine::Shout:
            return KeyboardField::ChatLine;
        case PromptLine::Whisper:
            // One line serves as two fields: while the subject is empty the recipient is typed,
            // and once SetLineSubject has stored one, the same line takes the message.
            return LineRecord(lines, PromptLine::Whisper).subject.empty() ? KeyboardField::WhisperName
                                                                          : KeyboardField::WhisperMessage;
    }
    return KeyboardField::None;
}

KeyboardField GetKeyboardField(const UiState& ui) {
    // The order of these tests is the precedence. With WordMacros shown and the quit prompt open,
    // the result is WordMacros, not QuitQuestion.
    if (const KeyboardField field = GetComposingDialog(ui).field; field != KeyboardField::None) return field;
    if (ui.quit_prompt_open) return KeyboardField::QuitQuestion;
    // The shown dialog has no active field here, or the first test would have returned. This must
    // come before the prompt line: with a Say line open beneath, letters would otherwise go into
    // it.
    if (!ui.covered_dialogs.empty() && ui.dialog_kind != DialogKind::None) return KeyboardField::CoveredDialog;
    if (const KeyboardField line = GetPromptLineField(ui); line != KeyboardField::None) return line;
    if (ui.throw_confirm_slot != 0) return KeyboardField::ThrowQuestion;
    return KeyboardField::None;
}

bool TakesTypedText(KeyboardField field) {
    return TraitsOf(field).takes_text;
}

bool IsDialogField(KeyboardField field) {
    return TraitsOf(field).place == FieldPlace::Dialog;
}

bool IsPromptLine(KeyboardField field) {
    return TraitsOf(field).place == FieldPlace::Line;
}

// With Options shown over an open Say line the field is ChatLine, which is no dialog field, so the
// result is true. With WordMacros shown the field belongs to the dialog itself, so it is false.
bool IsDialogOverKeyboardField(const UiState& ui) {
    const KeyboardField field = GetKeyboardField(ui);
    return ui.dialog_kind != DialogKind::None && field != KeyboardField::None && !IsDialogField(field);
}
