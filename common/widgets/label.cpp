/*
 * Places one line of text in a rectangle by its measured width and the font's line height, then
 * draws it clipped to that rectangle.
 */
#include "common/widgets/label.h"

namespace widgets {

void DrawLabel(Font& font, const Label& label) {
    if (!font.renderer || label.text.empty()) return;
    int width = MeasureText(font, label.text);
    int x = label.rect.x;
    // Text wider than the rectangle gets a negative offset here, so it is cut evenly at both ends.
    if (label.align == TextAlign::Center) x += (label.rect.w - width) / 2;
    if (label.align == TextAlign::Right) x += label.rect.w - width;
    int y = label.rect.y + (label.rect.h - font.line_height) / 2;

    // The renderer has a single clip rectangle, so the caller's is saved and put back; a null one
    // turns clipping off again.
    SDL_Rect previous{};
    bool had_clip = SDL_RenderIsClipEnabled(font.renderer) == SDL_TRUE;
    if (had_clip) SDL_RenderGetClipRect(font.renderer, &previous);
    SDL_RenderSetClipRect(font.renderer, &label.rect);
    DrawText(font, label.text, x, y, label.color);
    SDL_RenderSetClipRect(font.renderer, had_clip ? &previous : nullptr);
}

}  // namespace widgets
