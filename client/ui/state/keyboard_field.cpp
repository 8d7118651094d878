#include "client/ui/state/keyboard_field.h"

#include "client/ui/state/ui_state.h"

namespace {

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
    return kNoText;
}

KeyboardField GetDialogField(const UiState& ui) {
    switch (ui.dialog_kind) {
        case DialogKind::FriendList:
            return KeyboardField::FriendList;
        case DialogKind::SpellMacros:
            return KeyboardField::SpellMacros;
        case DialogKind::WordMacros:
            return KeyboardField::WordMacros;
        case DialogKind::ProfileText:
            return KeyboardField::ProfileText;
        case DialogKind::PostEditor:
        case DialogKind::MailEditor:
            return ui.editor_focus_field != 0 ? KeyboardField::PostEditor : KeyboardField::None;
        case DialogKind::NpcInput:
            return KeyboardField::NpcAnswer;
        case DialogKind::ExchangeAmount:
            return KeyboardField::ExchangeAmount;
        case DialogKind::MixAmount:
            return ui.mix_amount_open ? KeyboardField::MixAmount : KeyboardField::None;
        default:
            return KeyboardField::None;
    }
}

}  // namespace

KeyboardField GetPromptLineField(const UiState& ui) {
    if (ui.ignore_menu_stage == 1) return KeyboardField::IgnoreMenu;
    if (ui.ignore_menu_stage == 2) return KeyboardField::IgnoreName;
    if (ui.amount_prompt_open) return KeyboardField::GoldAmount;
    if (ui.spell_text_slot != 0) return KeyboardField::SpellAnswer;
    if (ui.slot_swap_open) return KeyboardField::SlotSwap;
    if (ui.group_invite_open) return KeyboardField::GroupInvite;
    if (ui.chat_line_open) return KeyboardField::ChatLine;
    if (ui.whisper_stage == 1) return KeyboardField::WhisperName;
    if (ui.whisper_stage == 2) return KeyboardField::WhisperMessage;
    return KeyboardField::None;
}

KeyboardField GetKeyboardField(const UiState& ui) {
    if (const KeyboardField field = GetDialogField(ui); field != KeyboardField::None) return field;
    if (ui.quit_prompt_open) return KeyboardField::QuitQuestion;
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

bool IsDialogOverKeyboardField(const UiState& ui) {
    const KeyboardField field = GetKeyboardField(ui);
    return ui.dialog_kind != DialogKind::None && field != KeyboardField::None && !IsDialogField(field);
}
