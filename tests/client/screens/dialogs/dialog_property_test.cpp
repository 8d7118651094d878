// Random presses, releases, drags, Tab, Shift+Tab, Enter and Escape over every dialog kind, with the states that
// change what a kind allows (selections, navigation flags, rights, overlays raised the way their packets and
// commands raise them): the keyboard focus always indexes the active button table or is -1, and a dragged dialog
// stays inside the frame.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "client/screens/dialogs/dialog_list_pointer.h"
#include "client/screens/dialogs/dialog_pointer.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/support/bitmap_font_file.h"

namespace {

// Kinds 15 and 16 go through their real openers, because they need text prepared along with the
// kind. The others are set by hand, together with the pointer and focus state that must not carry
// over from the previous dialog.
void OpenKind(UiState& ui, std::uint32_t kind, std::mt19937& random) {
    switch (kind) {
        case 15:
            // Up to 2999 letters without a space force the wrapping to break inside a word, and up
            // to 39 trailing newlines add empty lines.
            OpenPopupText(ui, std::string(random() % 3000, 'w') + "\nbaris\n" + std::string(random() % 40, '\n'));
            return;
        case 16: {
            // The full byte range is used, so sizes of 0 and 255 both occur.
            const std::uint8_t columns = static_cast<std::uint8_t>(random());
            const std::uint8_t lines = static_cast<std::uint8_t>(random());
            // The 3 in the size bytes counts the text that follows: a, newline, b.
            std::vector<std::uint8_t> payload{0, columns, lines, 0, 0, 3, 'a', '\n', 'b'};
            ASSERT_TRUE(ApplyPaperPopupPacket(ui, payload));
            return;
        }
        default:
            ui.dialog_kind = static_cast<DialogKind>(kind);
            ui.dialog_x = ui.dialog_y = -1;
            ui.dialog_dragging = false;
            ui.pressed_dialog_command = DialogCommand::None;
            // A focus left from a longer button table could lie past the end of the new kind's
            // table, so it is dropped.
            ui.editor_button_focus = -1;
    }
}

void CheckInvariants(const UiState& ui, const std::string& step, bool dragged) {
    // The size is made signed because the focus can be -1, which an unsigned comparison would turn
    // into a huge number.
    const auto buttons = static_cast<std::int64_t>(GetActiveDialogButtons(ui).size());
    // With an empty table -1 is the sole legal value; with three buttons 0 to 2 are allowed as
    // well.
    ASSERT_TRUE(ui.editor_button_focus == -1 || (ui.editor_button_focus >= 0 && ui.editor_button_focus < buttons))
        << step << ": focus " << ui.editor_button_focus << " of " << buttons;
    if (!dragged || !ui.dialog_dragging) return;
    const SDL_Rect rect = GetDialogRect(ui);
    // A dialog larger than the frame cannot lie inside it, so that direction is not checked.
    if (rect.w <= 704) {
        ASSERT_GE(rect.x, 0) << step;
        ASSERT_LE(rect.x + rect.w, 704) << step;
    }
    if (rect.h <= 480) {
        ASSERT_GE(rect.y, 0) << step;
        ASSERT_LE(rect.y + rect.h, 480) << step;
    }
}

TEST(DialogProperty, FocusIndexesTheActiveTableAndDragsStayInTheFrame) {
    // The fixed seed makes a failing run repeatable.
    std::mt19937 random(39);
    for (std::uint32_t kind = 0; kind <= kLastDialogKind; ++kind) {
        for (int run = 0; run < 20; ++run) {
            UiState ui;
            ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
            ui.market_open = random() % 4 == 0;
            OpenKind(ui, kind, random);
            ui.npc_menu_rows.assign(random() % 14, "Pilihan");
            ui.merchant_rows.resize(random() % 9);
            // A failed ASSERT inside a helper leaves just that helper, so the loop asks HasFailure
            // to stop at the first broken step.
            for (int step = 0; step < 150 && !HasFailure(); ++step) {
                const SDL_Rect dialog = GetDialogRect(ui);
                // Points range from 20 pixels before the dialog to 19 past its far edge, so misses
                // and borders are covered too.
                const std::int32_t x = dialog.x - 20 + static_cast<std::int32_t>(random() % (dialog.w + 40));
                const std::int32_t y = dialog.y - 20 + static_cast<std::int32_t>(random() % (dialog.h + 40));
                const unsigned op = random() % 16;
                std::string name =
                    "kind " + std::to_string(kind) + " step " + std::to_string(step) + " op " + std::to_string(op);
                switch (op) {
                    case 0:
                    case 1:
                        // The order matters: a button takes the press first, then a grab zone, and
                        // the scroll bar gets it if both refuse.
                        if (!PressDialogButton(ui, x, y) && !BeginDialogDrag(ui, x, y))
                            ClickDialogListScrollBar(ui, x, y);
                        break;
                    case 2:
                    case 3:
                        // Both run on a release, since the step does not know whether the press
                        // armed a button or began a drag.
                        ReleaseDialogButton(ui, x, y);
                        EndDialogDrag(ui);
                        break;
                    case 4:
                    case 5:
                        // Pointer x runs from -400 to 1199 and y from -300 to 899, well past the
                        // frame, so the clamping is exercised on all four sides.
                        DragDialog(ui, static_cast<std::int32_t>(random() % 1600) - 400,
                                   static_cast<std::int32_t>(random() % 1200) - 300);
                        DragDialogListScrollBar(ui, y);
                        break;
                    case 6:
                        CycleDialogButtonFocus(ui, false);
                        break;
                    case 7:
                        CycleDialogButtonFocus(ui, true);
                        break;
                    case 8:
                        PressFocusedDialogButton(ui);
                        break;
                    case 9:
                        if (random() % 3 == 0) CloseActiveDialog(ui);
                        break;
                    case 10:
                        // The row runs from -1 to 14 while the menu has at most 13 rows, so no
                        // selection and a selection past the end both occur.
                        ui.npc_selected_row = static_cast<std::int64_t>(random() % 16) - 1;
                        ui.npc_prev_enabled = random() % 2 == 0;
                        ui.npc_next_enabled = random() % 2 == 0;
                        break;
                    case 11:
                        ui.board_list_flag = static_cast<std::uint8_t>(random() % 8);
                        ui.board_page_requested = random() % 4 == 0;
                        ui.npc_input = random() % 2 == 0 ? "" : "1";
                        ui.exchange_picker_row = static_cast<std::uint8_t>(random() % 3);
                        ui.mix_picker_row = static_cast<std::uint8_t>(random() % 3);
                        break;
                    case 12:  // Delete in a board dialog shows the confirmation
                        if (!IsDialogKindIn(ui.dialog_kind, DialogKind::BoardList, DialogKind::MailEditor)) break;
                        ui.delete_confirm_open = true;
                        // The overlay's buttons replace the dialog's, so an index into the old
                        // table must not survive.
                        ui.editor_button_focus = -1;
                        break;
                    case 13:  // a board's notice packet: its OK gets the focus
                        if (!IsDialogKindIn(ui.dialog_kind, DialogKind::BoardList, DialogKind::MailEditor)) break;
                        ui.board_notice_text = "Catatan";
                        ui.delete_confirm_open = false;
                        ui.editor_button_focus = 0;
                        break;
                    case 14:
                        // The selection moves by -1, 0 or 1 and the wheel by -3 to 3, so steps of
                        // zero are tried as well.
                        MoveListSelection(ui, static_cast<std::int32_t>(random() % 3) - 1);
                        WheelDialogList(ui, x, y, static_cast<std::int32_t>(random() % 7) - 3);
                        break;
                    default:
                        OpenKind(ui, static_cast<std::uint32_t>(random() % (kLastDialogKind + 1)), random);
                        break;
                }
                // The frame bound is checked after the drag operations 4 and 5, and inside the
                // check only while a drag is active.
                CheckInvariants(ui, name, op == 4 || op == 5);
            }
        }
    }
}

}  // namespace
