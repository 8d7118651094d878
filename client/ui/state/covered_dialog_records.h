// The record of the dialog that a dialog from the server covers (covered_dialog.h), which the interface state holds.
#pragma once

#include <cstdint>
#include <string>

#include "client/ui/state/dialog_kind.h"

// A dialog of the player's with a field (the post or mail editor, the friend list, the macros, the profile text)
// that a dialog from the server covers: all that the player composed in the editor and where the dialog stood
// (field, button, caret, scroll, its place and board), kept whole until the server's dialog closes. The settings
// dialogs' texts live in the options and the profile text, which no dialog from the server changes.
struct CoveredDialogRecord {
    DialogKind kind = DialogKind::None;
    bool is_mail = false;
    std::int32_t focus_field = 0;
    std::int64_t button_focus = -1;
    std::uint64_t settings_focus = 0;
    std::string recipient;
    std::string title;
    std::string body;
    std::string edit_text;
    std::uint64_t caret = 0;
    std::uint64_t anchor = 0;
    std::uint64_t cursor = 0;
    std::uint64_t body_top_line = 0;
    std::int32_t field_scroll_x = 0;
    std::int32_t dialog_x = -1;
    std::int32_t dialog_y = -1;
    std::uint16_t board_id = 0;
};
