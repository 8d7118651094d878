/*
 * Stores the text and resets scrolling, dragging, pressed command, button focus and position, so
 * these do not carry over from an earlier dialog.
 */
#include "client/ui/popup_text.h"

#include <utility>

#include "client/ui/ui_state.h"

void OpenPopupText(UiState& ui, std::string text) {
    ui.popup_text = std::move(text);
    ui.dialog_kind = DialogKind::PopupText;
    ui.popup_top_line = 0;
    ui.dialog_dragging = false;
    ui.pressed_dialog_command = DialogCommand::None;
    ui.editor_button_focus = 0;
    ui.dialog_x = -1;
    ui.dialog_y = -1;
}
