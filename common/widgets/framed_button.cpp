/*
 * Handles and draws a button whose colours and insets come from the caller's look. Mouse clicks go
 * through the shared press-and-release tracking, while Space on a focused button counts at once.
 * Drawing goes from the face to the frames, the text and last the focus mark, so each lies over
 * the one before.
 */
#include "common/widgets/framed_button.h"

#include "common/widgets/click_tracking.h"
#include "common/widgets/label.h"
#include "common/widgets/widget_draw.h"

namespace widgets {

bool HandleFramedButtonEvent(FramedButton& button, const SDL_Event& event) {
    if (!button.visible) {
        // A button hidden while held is disarmed, so it cannot complete that click when it is
        // shown again.
        button.pressed = false;
        return false;
    }
    // Space acts on the key press and leaves `pressed` alone. Repeats are skipped, so holding the
    // key gives one click.
    if (event.type == SDL_KEYDOWN && button.focused && button.enabled && event.key.keysym.sym == SDLK_SPACE &&
        event.key.repeat == 0) {
        return true;
    }
    return TrackClick(button.rect, button.enabled, button.pressed, event);
}

void DrawFocusRect(SDL_Renderer* renderer, const SDL_Rect& rect, Color color) {
    // The insets can use up a small button: 10 pixels wide with an inset of 6 leaves a width of
    // -2, and nothing is drawn.
    if (rect.w <= 0 || rect.h <= 0) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    // The last column and row inside the rectangle: x 10 with width 5 ends at 14.
    const int right = rect.x + rect.w - 1;
    const int bottom = rect.y + rect.h - 1;
    // Every second pixel is set, which gives the dotted look. Opposite sides start at the same
    // coordinate, so their dots line up.
    for (int x = rect.x; x <= right; x += 2) {
        SDL_RenderDrawPoint(renderer, x, rect.y);
        SDL_RenderDrawPoint(renderer, x, bottom);
    }
    for (int y = rect.y; y <= bottom; y += 2) {
        SDL_RenderDrawPoint(renderer, rect.x, y);
        SDL_RenderDrawPoint(renderer, right, y);
    }
}

void DrawFramedButton(Font& font, const FramedButton& button, const FramedButtonLook& look) {
    if (!button.visible || !font.renderer) return;
    const bool pressed = button.pressed && button.enabled;
    FillRect(font.renderer, button.rect, pressed ? look.pressed_face : look.face);
    const Color frame = button.enabled ? look.frame : look.disabled_frame;
    DrawFrame(font.renderer, button.rect, frame);
    const int inset = look.inner_frame_inset;
    DrawFrame(font.renderer,
              {button.rect.x + inset, button.rect.y + inset, button.rect.w - 2 * inset, button.rect.h - 2 * inset},
              frame);
    SDL_Rect text_rect = button.rect;
    // The focus rectangle below is built from text_rect too, so it moves with the text while the
    // frames stay put.
    if (pressed) text_rect.x += 1, text_rect.y += 1;
    DrawLabel(font, Label{text_rect, button.text, button.enabled ? look.text : look.disabled_text, TextAlign::Center});
    if (button.focused) {
        const int f = look.focus_inset;
        DrawFocusRect(font.renderer, {text_rect.x + f, text_rect.y + f, text_rect.w - 2 * f, text_rect.h - 2 * f},
                      button.enabled ? look.text : look.disabled_text);
    }
}

}  // namespace widgets
