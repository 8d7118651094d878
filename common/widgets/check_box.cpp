/*
 * Turns a completed click into a flip of the box and draws the box with its caption. The click
 * logic keeps its armed state in the box's `pressed` field, which the drawing then reads to grey
 * the square while it is held.
 */
#include "common/widgets/check_box.h"

#include "common/widgets/click_tracking.h"
#include "common/widgets/label.h"
#include "common/widgets/widget_draw.h"

namespace widgets {

bool HandleCheckBoxEvent(CheckBox& box, const SDL_Event& event) {
    if (!TrackClick(box.rect, box.enabled, box.pressed, event)) return false;
    box.checked = !box.checked;
    return true;
}

void DrawCheckBox(Font& font, const CheckBox& box, const CheckBoxLook& look) {
    if (!font.renderer) return;
    SDL_Renderer* r = font.renderer;
    // Centres the square in the control's height: in a control 20 pixels high it starts 3 pixels
    // down.
    SDL_Rect square{box.rect.x, box.rect.y + (box.rect.h - kCheckBoxSize) / 2, kCheckBoxSize, kCheckBoxSize};
    FillRect(r, square, box.pressed || !box.enabled ? Color{225, 225, 225} : look.box);
    DrawFrame(r, square, box.enabled ? look.box_frame : look.disabled);
    if (box.checked) {
        // A tick of three-pixel thickness: down from the left, then up to the right.
        const Color mark = box.enabled ? look.mark : look.disabled;
        SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r, mark.r, mark.g, mark.b, mark.a);
        const int x = square.x + 3, y = square.y + 5;
        // Draws the same two strokes three times, each one pixel lower. The tick covers columns 3
        // to 9 and rows 3 to 9 of the 13-pixel square, clear of its frame.
        for (int t = 0; t < 3; ++t) {
            SDL_RenderDrawLine(r, x, y + t, x + 2, y + 2 + t);
            SDL_RenderDrawLine(r, x + 2, y + 2 + t, x + 6, y - 2 + t);
        }
    }
    SDL_Rect caption{square.x + kCheckBoxSize + 6, box.rect.y, box.rect.w - kCheckBoxSize - 6, box.rect.h};
    DrawLabel(font, Label{caption, box.text, box.enabled ? look.text : look.disabled, TextAlign::Left});
}

}  // namespace widgets
