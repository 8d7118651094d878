/*
 * Draws either a pop-up with an OK button or a paper with a scroll bar, along one path that
 * differs in the text's place and the closing piece. The text is wrapped to the dialog's width
 * less a margin, and the height gives the number of whole lines that fit. The first visible line
 * in `ui` is then corrected and stored before the lines are drawn, so the scroll bar drawn
 * afterwards finds the corrected value there.
 */
#include "client/screens/dialogs/popup_dialog.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/interface_images.h"
#include "client/screens/dialogs/dialog_pieces.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/state/ui_state.h"

namespace {

constexpr const char* kPopupScrollSet = "SCRL001";
constexpr std::uint64_t kTrackFrame = 11;
constexpr std::uint64_t kUpArrowFrame = 3;
constexpr std::uint64_t kDownArrowFrame = 2;
constexpr std::uint64_t kPopupThumbFrame = 8;
constexpr std::uint64_t kThumbHeldFrame = 9;
constexpr std::int32_t kPopupLineHeight = 14;
constexpr std::uint32_t kPopupTextColour = 0xFF0C1831u;  // (49, 24, 12)
constexpr const char* kPopupOkLabel = "OK";

// Where each kind puts its text: the margins the wrap width leaves, the text's top-left corner and the height the
// frame and buttons take from the lines.
struct TextPlace {
    // Left and right margins together. The pop-up's 72 is 36 on each side; the paper's 58 is 20 on
    // the left and 38 on the right, where the scroll bar starts 27 pixels from the edge.
    std::int32_t margin = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t reserved_height = 0;
};

constexpr TextPlace kPopupPlace{72, 36, 28, 100};
constexpr TextPlace kPaperPlace{58, 20, 20, 40};

void DrawPaperScrollBar(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const std::int32_t x = dialog.x + dialog.w - 27;
    // The track fills the space between the arrows: in a dialog 300 high it runs from 29 to 271,
    // with arrows at 16 and 271. The minimum of 1 keeps the height positive when the dialog is 58
    // or less.
    DrawInterfaceImage(ui, renderer, kPopupScrollSet, kTrackFrame, {x, dialog.y + 29, 13, std::max(dialog.h - 58, 1)});
    DrawInterfaceImage(ui, renderer, kPopupScrollSet, kUpArrowFrame, {x, dialog.y + 16, 13, 13});
    DrawInterfaceImage(ui, renderer, kPopupScrollSet, kDownArrowFrame, {x, dialog.y + dialog.h - 29, 13, 13});
    DrawInterfaceImage(ui, renderer, kPopupScrollSet, ui.npc_thumb_drag ? kThumbHeldFrame : kPopupThumbFrame,
                       GetDialogListThumbRect(ui));
}

}  // namespace

SDL_Rect GetPopupOkButtonRect(const SDL_Rect& dialog) {
    return {dialog.x + dialog.w - 144, dialog.y + dialog.h - 53, 100, 24};
}

void DrawPopupDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const bool paper = ui.dialog_kind == DialogKind::PaperText;
    if (!paper && ui.dialog_kind != DialogKind::PopupText) return;
    const TextPlace& place = paper ? kPaperPlace : kPopupPlace;
    DrawDialogFrame(ui, renderer, dialog);

    const std::int32_t width = dialog.w - place.margin;
    const std::vector<std::string>& lines = WrapPopupText(ui, width);
    const std::uint64_t count = lines.size();
    // Counts whole lines only: a pop-up 240 high has (240 - 100) / 14 = 10. A dialog smaller than
    // the reserved height gives 0, not a negative count.
    const std::int32_t visible = std::max((dialog.h - place.reserved_height) / kPopupLineHeight, 0);
    // The comparison guards the unsigned subtraction. With 25 lines and 10 visible the last top is
    // 15; a text that fits gives 0, which resets any earlier scroll.
    const std::uint64_t last_top = count > static_cast<std::uint64_t>(visible) ? count - visible : 0;
    ui.popup_top_line = std::min(ui.popup_top_line, last_top);

    const std::int32_t x = dialog.x + place.left;
    const std::int32_t y = dialog.y + place.top;
    const SDL_Rect clip{x, y, width, visible * kPopupLineHeight};
    SDL_RenderSetClipRect(renderer, &clip);
    // The second condition stops at the end of a text shorter than the space.
    for (std::int32_t i = 0; i < visible && ui.popup_top_line + static_cast<std::uint64_t>(i) < count; ++i) {
        DrawBitmapText(ui, renderer, lines[ui.popup_top_line + static_cast<std::uint64_t>(i)], x,
                       y + kPopupLineHeight * i, kPopupTextColour, false);
    }
    SDL_RenderSetClipRect(renderer, nullptr);

    if (paper) {
        DrawPaperScrollBar(ui, renderer, dialog);
    } else {
        DrawFlatButton(ui, renderer, GetPopupOkButtonRect(dialog), kPopupOkLabel, true,
                       ui.pressed_dialog_command == DialogCommand::Close);
    }
}
