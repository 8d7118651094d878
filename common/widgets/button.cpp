/*
 * Hit-tests, measures and paints a push button from the state its owner keeps in the struct;
 * nothing here changes that state.
 */
#include "common/widgets/button.h"

#include <algorithm>

#include "common/widgets/label.h"
#include "common/widgets/widget_draw.h"

namespace widgets {

bool ButtonContains(const Button& button, int x, int y) {
    SDL_Point point{x, y};
    return SDL_PointInRect(&point, &button.rect) == SDL_TRUE;
}

void DrawButton(Font& font, const Button& button) {
    // Pressed wins over hovered, so a button held down under the mouse shows the pressed face.
    Color face = button.pressed ? kButtonPressedColor : button.hovered ? kButtonHoverColor : kButtonColor;
    FillRect(font.renderer, button.rect, face);
    DrawFrame(font.renderer, button.rect, button.is_default || button.hovered ? kFocusBorderColor : kButtonBorderColor);
    if (button.is_default) {
        // A second frame one pixel further in makes the default button's border two pixels thick,
        // which sets it apart from a merely hovered one.
        SDL_Rect inner{button.rect.x + 1, button.rect.y + 1, button.rect.w - 2, button.rect.h - 2};
        DrawFrame(font.renderer, inner, kFocusBorderColor);
    }
    DrawLabel(font, Label{button.rect, button.text, kTextColor, TextAlign::Center});
}

int ButtonWidthFor(Font& font, const std::string& text, int min_width) {
    // DrawLabel centres the caption, so the 24 pixels become 12 on each side. A 40-pixel caption
    // needs 64 and is raised to the default minimum of 75.
    return std::max(MeasureText(font, text) + 24, min_width);
}

}  // namespace widgets
