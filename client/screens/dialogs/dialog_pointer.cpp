/*
 * Turns mouse points into dialog button commands and dialog movement, with all state between calls
 * kept in UiState. A press stores the command under the point in pressed_dialog_command, and the
 * release tests its own point again before running it. A drag spans calls in the same way:
 * BeginDialogDrag stores the grab offset and sets dialog_dragging, and DragDialog does nothing
 * while that flag is clear.
 */
#include "client/screens/dialogs/dialog_pointer.h"

#include <algorithm>

#include "client/screens/dialogs/popup_dialog.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

constexpr std::int32_t kFrameWidth = 704;
constexpr std::int32_t kFrameHeight = 480;
constexpr std::int32_t kTitleStrip = 36;
constexpr std::int32_t kSideBorder = 24;

// Half-open test: left and top belong to the area, left + width and top + height do not, so an
// area of zero size holds no point. The 64-bit parameters keep sums of 32-bit coordinates from
// overflowing.
bool Inside(std::int64_t px, std::int64_t py, std::int64_t left, std::int64_t top, std::int64_t width,
            std::int64_t height) {
    return px >= left && px < left + width && py >= top && py < top + height;
}

}  // namespace

DialogCommand HitTestDialogButton(const UiState& ui, std::int32_t x, std::int32_t y) {
    if (!IsDialogOrMarketOpen(ui)) return DialogCommand::None;
    const bool overlay = IsDialogOverlayUp(ui);
    const SDL_Rect box = overlay ? GetDialogOverlayBox(ui) : GetDialogRect(ui);
    if (ui.dialog_kind == DialogKind::PopupText) {
        const SDL_Rect ok = GetPopupOkButtonRect(box);
        return Inside(x, y, ok.x, ok.y, ok.w, ok.h) ? DialogCommand::Close : DialogCommand::None;
    }
    if (ui.dialog_kind == DialogKind::PaperText) return DialogCommand::None;
    const std::int32_t height = overlay ? kOverlayButtonHeight : kDialogButtonHeight;
    for (const DialogButton& button : GetActiveDialogButtons(ui)) {
        // An unavailable button is passed over without ending the search, so where areas overlap
        // the first available one in table order wins.
        if (!IsDialogButtonAvailable(ui, button.command)) continue;
        if (Inside(x, y, std::int64_t{box.x} + button.x, std::int64_t{box.y} + button.y, button.width, height)) {
            return button.command;
        }
    }
    return DialogCommand::None;
}

bool PressDialogButton(UiState& ui, std::int32_t x, std::int32_t y) {
    ui.pressed_dialog_command = HitTestDialogButton(ui, x, y);
    return ui.pressed_dialog_command != DialogCommand::None || IsDialogOverlayUp(ui);
}

DialogCommand ReleaseDialogButton(UiState& ui, std::int32_t x, std::int32_t y) {
    const DialogCommand pressed = ui.pressed_dialog_command;
    // Cleared before the test and the command, so a release elsewhere leaves nothing pressed and
    // RunDialogCommand starts with no pressed button.
    ui.pressed_dialog_command = DialogCommand::None;
    if (pressed == DialogCommand::None || HitTestDialogButton(ui, x, y) != pressed) return DialogCommand::None;
    RunDialogCommand(ui, pressed);
    return pressed;
}

bool BeginDialogDrag(UiState& ui, std::int32_t x, std::int32_t y) {
    if (!IsDialogOrMarketOpen(ui) || ui.dialog_kind == DialogKind::WorldMap || IsDialogOverlayUp(ui)) return false;
    const SDL_Rect dialog = GetDialogRect(ui);
    const SDL_Rect bar = GetDialogListScrollBarRect(ui);
    // A bar of height 0 skips this test. With an arrow zone of 14, a bar at y 100 that is 80 high
    // refuses y 86 to 193, even where it overlaps a draggable border.
    if (bar.h > 0 &&
        Inside(x, y, bar.x, std::int64_t{bar.y} - kListArrowZone, bar.w, std::int64_t{bar.h} + 2 * kListArrowZone)) {
        return false;
    }
    const bool on_title = Inside(x, y, dialog.x, dialog.y, dialog.w, kTitleStrip);
    const bool on_left = Inside(x, y, dialog.x, dialog.y, kSideBorder, dialog.h);
    const bool on_right =
        Inside(x, y, std::int64_t{dialog.x} + dialog.w - kSideBorder, dialog.y, kSideBorder, dialog.h);
    if (!on_title && !on_left && !on_right) return false;
    ui.dialog_x = dialog.x;
    ui.dialog_y = dialog.y;
    // The offset inside the dialog is kept, not the pointer: a press at x 310 on a dialog at 300
    // stores 10, which DragDialog subtracts so that the dialog does not jump to the pointer.
    ui.dialog_grab_x = x - dialog.x;
    ui.dialog_grab_y = y - dialog.y;
    ui.dialog_dragging = true;
    return true;
}

void DragDialog(UiState& ui, std::int32_t x, std::int32_t y) {
    if (!ui.dialog_dragging) return;
    const SDL_Rect dialog = GetDialogRect(ui);
    const auto follow = [](std::int64_t pointer, std::int64_t grab, std::int64_t upper) {
        return static_cast<std::int32_t>(std::min(std::max(pointer - grab, std::int64_t{0}), upper));
    };
    ui.dialog_x = follow(x, ui.dialog_grab_x, std::int64_t{kFrameWidth} - dialog.w);
    ui.dialog_y = follow(y, ui.dialog_grab_y, std::int64_t{kFrameHeight} - dialog.h);
}
