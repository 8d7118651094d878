// The record of the dialog that a dialog from the server covers (covered_dialog.h), which the interface state holds.
#pragma once

#include <cstdint>
#include <string>

#include "client/ui/state/dialog_kind.h"

// A dialog with a field that a dialog from the server covers: where the dialog stood (its place, the focused button
// or row, the caret of its field) and, for the post or mail editor, all that the player composed in it and the board
// the post goes to, kept whole (moved here, so the editor's text has one place) until the server's dialog closes.
// The other dialogs' texts stay where they live (the options, the profile text, the mix, the NPC's answer), which no
// dialog from the server changes.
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
    std::string board_title;
};
