// Random editing of the game screen's input fields, shared by the property test and the fuzz target: a field is
// opened the way its opener leaves it, then edits (typed and pasted texts, Backspace, Delete, caret moves with and
// without Shift, select-all, selection deletes, presses and drags, and in the post editors Tab, Enter, Up and
// Down, the wheel and the body's scroll bar) are applied from a stream of bytes, and after each one the invariants
// are checked: positions inside the editable text and on character starts, every field within its limit, valid
// UTF-8 everywhere while only valid UTF-8 went in, and the editor's scroll positions within its text after the
// mouse scrolled them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/screens/dialogs/board_dialogs.h"
#include "client/screens/game/text_input_pointer.h"
#include "client/ui/dialogs/board_scroll_bars.h"
#include "client/ui/dialogs/boards.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_prompts.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/prompts.h"
#include "client/ui/dialogs/text_input.h"
#include "client/ui/dialogs/whisper_prompt.h"
#include "client/ui/state/control_options.h"
#include "client/ui/state/keyboard_field.h"
#include "client/ui/state/prompt_line_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/utf8.h"

inline constexpr std::uint8_t kEditFieldCount = 17;

// Opens one of the fields (0..16).
inline void OpenEditField(UiState& ui, std::uint8_t field) {
    switch (field % kEditFieldCount) {
        case 0:
            BeginChatInput(ui, false);
            break;
        case 1:
            BeginChatInput(ui, true);
            break;
        case 2:
            BeginWhisperPrompt(ui);
            break;
        case 3:
            BeginWhisperPrompt(ui);
            HandleTypedText(ui, "Sari");
            {
                std::string target, message;
                SubmitWhisperInput(ui, target, message);
            }
            break;
        case 4:
            ui.spells[0].used = true;
            ui.spells[0].kind = 1;
            ui.spells[0].prompt = "Arah? ";
            BeginSpellTextPrompt(ui, 1);
            break;
        case 5:
            ui.dialog_kind = DialogKind::NpcInput;
            break;
        case 6:
            ui.dialog_kind = DialogKind::PostList;
            ui.board_list_flag = 3;
            RunDialogCommand(ui, DialogCommand::Write);
            break;
        case 7:
            ui.dialog_kind = DialogKind::MailView;
            ui.post_author = "Tetua";
            ui.post_title = std::string(60, 'R');
            RunDialogCommand(ui, DialogCommand::Reply);
            break;
        case 8:
            ui.dialog_kind = DialogKind::FriendList;
            ui.control_options.friend_focus = 3;
            break;
        case 9:
            ui.dialog_kind = DialogKind::SpellMacros;
            break;
        case 10:
            ui.dialog_kind = DialogKind::WordMacros;
            break;
        case 11:
            ui.dialog_kind = DialogKind::ProfileText;
            break;
        case 12:
            BeginSlotSwapPrompt(ui, false);
            break;
        case 13:
            BeginIgnoreListMenu(ui);
            HandleTypedText(ui, "a");
            break;
        case 14:
            BeginGroupInvitePrompt(ui);
            break;
        case 15:
            BeginAmountPrompt(ui, true);
            break;
        default:
            ui.dialog_kind = DialogKind::MixAmount;
            ui.mix_amount_open = true;
            break;
    }
}

// Reads edits from `bytes` until they run out. `valid_only` makes every typed or pasted text valid UTF-8.
struct EditStream {
    std::string_view bytes;
    std::size_t at = 0;
    bool valid_only = false;
    bool body_scrolled = false;   // the last edit scrolled an editor's body with the mouse
    bool field_scrolled = false;  // the last edit scrolled a one-line editor field with the mouse

    bool Empty() const { return at >= bytes.size(); }
    std::uint8_t Next() { return at < bytes.size() ? static_cast<std::uint8_t>(bytes[at++]) : 0; }

    std::string Text() {
        static constexpr const char* kPieces[] = {
            "a", "W", " ", "\xC3\xA9", "\xE4\xB8\xAD", "\xF0\x9F\x98\x80", "\r\n", "\t", "1", "Z", "?", "d"};
        const std::size_t count = Next() % 24;
        std::string text;
        for (std::size_t i = 0; i < count && !Empty(); ++i) {
            const std::uint8_t pick = Next();
            if (valid_only || pick < 200) {
                text += kPieces[pick % (sizeof kPieces / sizeof kPieces[0])];
            } else {
                const char raw = static_cast<char>(Next());
                if (raw != 0) text += raw;
            }
        }
        return text;
    }
};

// Applies the next edit.
inline void ApplyNextEdit(UiState& ui, EditStream& stream) {
    static constexpr std::int32_t kPressRows[] = {455, 260, 135, 157};  // the prompt line, a body, the line fields
    const std::uint8_t op = stream.Next();
    stream.body_scrolled = false;
    stream.field_scrolled = false;
    switch (op % 16) {
        case 0:
        case 1:
            HandleTypedText(ui, stream.Text().c_str());
            break;
        case 2:
            PasteText(ui, stream.Text().c_str());
            break;
        case 3:
            HandleBackspace(ui);
            break;
        case 4:
            HandleDeleteKey(ui);
            break;
        case 5:
            MoveInputCaret(ui, -1, (op & 0x80) != 0);
            break;
        case 6:
            MoveInputCaret(ui, +1, (op & 0x80) != 0);
            break;
        case 7:
            SelectAllInput(ui);
            break;
        case 8:
            DeleteInputSelection(ui);
            break;
        case 9:
            ClickInputText(ui, stream.Next() * 2, kPressRows[(op >> 6) & 3]);
            break;
        case 10: {
            const bool editor_drag = ui.input_drag_selecting && GetEditableInputText(ui) == &ui.editor_edit_text;
            const std::uint8_t point = stream.Next();
            const std::int32_t y = kPressRows[(op >> 6) & 3] + (point % 5) * 40 - 80;
            DragInputSelection(ui, point * 3 - 60, y);
            // The body scrolls only for a pointer above or below it; a line field keeps its scroll in range always.
            const SDL_Rect field = GetPostEditorFieldRect(ui);
            if (ui.editor_focus_field != kEditorBodyField) {
                stream.field_scrolled = editor_drag;
            } else {
                stream.body_scrolled = editor_drag && (y < field.y || y >= field.y + field.h);
            }
            break;
        }
        case 12:
            CyclePostEditorFocus(ui, (op & 0x80) != 0);
            break;
        case 13:
            if (!HandlePostEditorEnter(ui)) MovePostBodyCaretLine(ui, (op & 0x80) != 0 ? 1 : -1, (op & 0x40) != 0);
            break;
        case 14: {
            const std::int32_t steps = static_cast<std::int8_t>(stream.Next()) / 16;
            stream.body_scrolled = ScrollBoardDialog(ui, 300, 260, steps) && steps != 0 && IsPostEditorOpen(ui);
            break;
        }
        case 15:
            if (ClickBoardScrollBar(ui, 531, stream.Next() * 2) && ui.text_view_drag == kBoardBarBody) {
                DragBoardScrollBar(ui, stream.Next() * 2);
                stream.body_scrolled = true;
            }
            ui.text_view_drag = 0;
            break;
        default:
            if ((op & 0x80) != 0) GetSelectedInputText(ui);
            BrowseInputHistory(ui, (op & 0x40) != 0 ? 1 : -1);
            break;
    }
}

inline bool IsCharacterStart(std::string_view text, std::uint64_t index) {
    return index == 0 || index == text.size() ||
           (index < text.size() && (static_cast<unsigned char>(text[index]) & 0xC0) != 0x80);
}

// Empty when every invariant holds, else what broke.
inline std::string CheckInputInvariants(UiState& ui, bool valid_in) {
    if (const std::string* text = GetEditableInputText(ui)) {
        // A line's text has the line's own positions; a dialog field's, the field's.
        const PromptLineRecord* line = IsPromptLine(GetKeyboardField(ui)) ? OpenLineRecord(ui) : nullptr;
        const std::uint64_t positions[] = {line ? line->caret : ui.input_caret, line ? line->anchor : ui.input_anchor,
                                           line ? line->cursor : ui.input_cursor};
        for (const std::uint64_t position : positions) {
            if (position > text->size()) return "a position lies past the text";
            if (!IsCharacterStart(*text, position)) return "a position lies inside a character";
        }
    }
    const ControlOptions& options = ui.control_options;
    struct Limit {
        const std::string* text;
        std::size_t max;
        const char* name;
    };
    const bool asks_name = LineRecord(ui.lines, PromptLine::Whisper).subject.empty();
    const std::size_t whisper_max = asks_name ? kWhisperTargetMaxBytes : kWhisperMessageMaxBytes;
    const std::size_t editor_max = ui.editor_focus_field == 3 ? kEditorBodyMaxBytes : kEditorLineFieldMaxBytes;
    const Limit limits[] = {
        {&LineText(ui, PromptLine::Say), kChatInputMaxBytes, "say"},
        {&LineText(ui, PromptLine::Shout), kChatInputMaxBytes, "shout"},
        {&LineText(ui, PromptLine::Whisper), whisper_max, "whisper"},
        {&LineText(ui, PromptLine::SpellAnswer), kSpellAnswerMaxBytes, "spell answer"},
        {&ui.npc_input, kNpcAnswerMaxBytes, "npc answer"},
        {&ui.editor_edit_text, editor_max, "editor"},
        {&options.friend_names[3], kTypedFriendNameMaxBytes, "friend"},
        {&options.macros[0], 1, "macro"},
        {&options.word_macros[0], kWordMacroMaxBytes, "word macro"},
        {&ui.profile_edit_text, kProfileEditMaxBytes, "profile"},
        {&LineText(ui, PromptLine::ItemSwap), kSlotSwapMaxBytes, "item swap"},
        {&LineText(ui, PromptLine::SpellSwap), kSlotSwapMaxBytes, "spell swap"},
        {&LineText(ui, PromptLine::IgnoreList), kIgnoreNameInputMaxBytes, "ignore"},
        {&LineText(ui, PromptLine::GroupInvite), kGroupNameInputMaxBytes, "group"},
        {&LineText(ui, PromptLine::GiveGold), kAmountMaxDigits, "give amount"},
        {&LineText(ui, PromptLine::DropGold), kAmountMaxDigits, "drop amount"},
        {&ui.mix_amount_text, kMixAmountMaxDigits, "mix amount"},
        {&ui.exchange_amount_text, kAmountMaxDigits, "exchange amount"},
    };
    for (const Limit& limit : limits) {
        if (limit.text->size() > limit.max) return std::string(limit.name) + " is over its limit";
        if (valid_in && !IsValidUtf8(*limit.text)) return std::string(limit.name) + " holds broken UTF-8";
    }
    return {};
}

// The invariants above, and after an edit that scrolled with the mouse an open editor's scroll positions within
// its focused field's text.
inline std::string CheckInputInvariants(UiState& ui, const EditStream& stream) {
    std::string broken = CheckInputInvariants(ui, stream.valid_only);
    if (!broken.empty()) return broken;
    if (stream.body_scrolled && ui.editor_body_top_line > GetPostEditorBodyMaxTopLine(ui)) {
        return "the body scrolled past its lines";
    }
    if (stream.field_scrolled) {
        const SDL_Rect field = GetPostEditorFieldRect(ui);
        const std::int32_t widest = GetEditorTextWidth(ui, ui.editor_edit_text, field.w, false);
        if (ui.editor_field_scroll_x < 0 || ui.editor_field_scroll_x > std::max(widest + 5 - field.w, 0)) {
            return "a line field scrolled past its text";
        }
    }
    return {};
}
