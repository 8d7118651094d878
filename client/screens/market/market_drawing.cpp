/*
 * Provides the drawing primitives and composed widgets of the market window: text, fills,
 * gradients, buttons, input boxes, icons, the sort menu and the background. Colours travel as
 * packed 32-bit values with red in the low byte and alpha in the high one, and shape drawing
 * passes through SetColour, which leaves its colour and blend mode set on the renderer. Widgets
 * paint from back to front, so shadows and fills come before edges, highlights and labels. A popup
 * additionally records itself in UiState before its own texts are drawn.
 */
#include "client/screens/market/market_drawing.h"

#include <algorithm>
#include <vector>

#include "client/render/text/hd_text_pass.h"
#include "client/render/text/text_draw.h"
#include "client/render/text/text_measure.h"
#include "client/render/textures/interface_images.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/utf8.h"

namespace {

constexpr std::string_view kEllipsis = "...";

std::uint8_t Channel(std::uint32_t colour, int shift) {
    // The cast keeps the low eight bits after the shift, so no mask is needed; shifts 0, 8, 16 and
    // 24 select red, green, blue and alpha.
    return static_cast<std::uint8_t>(colour >> shift);
}

// Blending an opaque colour gives that colour: such fills skip the software renderer's per-pixel blend.
void SetColour(SDL_Renderer* renderer, std::uint32_t colour) {
    SDL_SetRenderDrawBlendMode(renderer, Channel(colour, 24) == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, Channel(colour, 0), Channel(colour, 8), Channel(colour, 16), Channel(colour, 24));
}

// Channel by channel top + (bottom - top) * step / steps, in integer division as the gradients draw it.
std::uint32_t Blend(std::uint32_t top, std::uint32_t bottom, std::int32_t step, std::int32_t steps) {
    std::uint32_t colour = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        // Signed values are needed because a channel may fall from top to bottom. From 42 to 15 at
        // step 15 of 30, -27 * 15 / 30 is -13 after truncation towards zero, giving 29. `steps`
        // must not be zero.
        const std::int32_t from = Channel(top, shift);
        const std::int32_t to = Channel(bottom, shift);
        const std::int32_t value = from + (to - from) * step / steps;
        colour |= static_cast<std::uint32_t>(std::clamp(value, 0, 255)) << shift;
    }
    return colour;
}

void FillMarketRects(SDL_Renderer* renderer, const std::vector<SDL_Rect>& rects, std::uint32_t colour) {
    // With nothing to draw, the renderer's colour and blend mode are left as they were.
    if (rects.empty()) return;
    SetColour(renderer, colour);
    SDL_RenderFillRects(renderer, rects.data(), static_cast<int>(rects.size()));
}

void FillRow(SDL_Renderer* renderer, std::int32_t x, std::int32_t y, std::int32_t w, std::uint32_t colour) {
    // Rounded shapes can shrink a row to nothing, so widths of zero or less are dropped here
    // instead of in each caller.
    if (w > 0) FillMarketRect(renderer, {x, y, w, 1}, colour);
}

void Square(SDL_Renderer* renderer, std::int32_t cx, std::int32_t cy, std::int32_t half, std::uint32_t colour) {
    // The side is always odd, which keeps the centre pixel in the middle: half 0 is one pixel and
    // half 2 is five by five.
    FillMarketRect(renderer, {cx - half, cy - half, 2 * half + 1, 2 * half + 1}, colour);
}

}  // namespace

std::string FormatThousands(std::uint64_t number) {
    // Zero is displayed as a dash, so callers cannot use this where a literal 0 must appear.
    if (number == 0) return "-";
    const std::string digits = std::to_string(number);
    std::string text;
    text.reserve(digits.size() + digits.size() / 3);
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A dot goes wherever the number of digits still to come is a multiple of three. For
        // 1234567 that is before index 1, with 6 left, and index 4, with 3 left, giving 1.234.567.
        // The i > 0 test prevents a leading dot in numbers such as 100.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += '.';
        text += digits[i];
    }
    return text;
}

std::string EllipsizeText(UiState& ui, std::string_view text, std::int32_t max_width, std::int32_t pixel_size) {
    if (MeasureUiText(ui, text, pixel_size, true) <= max_width) return std::string(text);
    // The ends of the text's characters; the widths of its starts grow with them, so the longest start that fits
    // is found by halving.
    std::vector<std::size_t> ends;
    // Cuts are made only at these offsets, so a multi-byte UTF-8 character is never split. The
    // loop relies on each end lying beyond its start.
    for (std::size_t at = 0; at < text.size();) ends.push_back(at = Utf8CharacterEnd(text, at));
    std::string candidate;
    const auto fits = [&](std::size_t count) {
        candidate.assign(text.substr(0, count == 0 ? 0 : ends[count - 1]));
        // The ellipsis is part of the measured candidate, so a start counts as fitting only if
        // there is room for the dots as well.
        candidate += kEllipsis;
        return MeasureUiText(ui, candidate, pixel_size, true) <= max_width;
    };
    std::size_t low = 0;  // characters known to fit (an empty start always counts)
    std::size_t high = ends.size();
    while (low < high) {
        // Rounding up is what ends the loop: with low 3 and high 4 it tries 4, so either bound
        // moves. Rounding down would try 3 again and never advance. For five characters of which
        // three fit, it tries 3, then 4, and stops at 3.
        const std::size_t middle = low + (high - low + 1) / 2;
        if (fits(middle)) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    // Rebuilt from `low`, because `candidate` holds the last length tried, which may have been too
    // wide. If not even one character fits, the result is the bare ellipsis, which may itself
    // exceed max_width.
    std::string result(text.substr(0, low == 0 ? 0 : ends[low - 1]));
    result += kEllipsis;
    return result;
}

void DrawMarketText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                    std::uint32_t colour, std::int32_t pixel_size) {
    // The final argument matches the one given to MeasureUiText throughout these functions; keep
    // them equal, since centring relies on the measured width applying to the drawn text.
    DrawUiText(ui, renderer, text, x, y, colour, false, pixel_size, true);
}

void FillMarketRect(SDL_Renderer* renderer, const SDL_Rect& rect, std::uint32_t colour) {
    SetColour(renderer, colour);
    SDL_RenderFillRect(renderer, &rect);
}

void OutlineMarketRect(SDL_Renderer* renderer, const SDL_Rect& rect, std::uint32_t colour) {
    SetColour(renderer, colour);
    SDL_RenderDrawRect(renderer, &rect);
}

void DrawMarketLine(SDL_Renderer* renderer, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
                    std::uint32_t colour) {
    SetColour(renderer, colour);
    SDL_RenderDrawLine(renderer, x1, y1, x2, y2);
}

void DrawMarketDownArrow(SDL_Renderer* renderer, std::int32_t x, std::int32_t y, std::int32_t half,
                         std::uint32_t colour) {
    // The given point is the left end of the arrow, not its centre. With half 3 the strokes run
    // from (x, y) down to (x + 3, y + 3) and up to (x + 6, y), an open V seven pixels wide.
    const SDL_Point points[] = {{x, y}, {x + half, y + half}, {x + 2 * half, y}};
    SetColour(renderer, colour);
    SDL_RenderDrawLines(renderer, points, 3);
}

void DrawMarketScrollArrows(SDL_Renderer* renderer, std::uint32_t colour) {
    const SDL_Point up[] = {{457, 201}, {460, 197}, {463, 201}};
    const SDL_Point down[] = {{457, 300}, {460, 304}, {463, 300}};
    SetColour(renderer, colour);
    SDL_RenderDrawLines(renderer, up, 3);
    SDL_RenderDrawLines(renderer, down, 3);
}

void DrawMarketButton(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& rect, std::string_view label, bool selected,
                      std::int32_t pixel_size) {
    const auto [x, y, w, h] = rect;
    // The shadow is a full-size rectangle shifted one right and two down; the face drawn next
    // hides all but its right and bottom margins.
    FillMarketRect(renderer, {x + 1, y + 2, w, h}, MarketColour(10, 19, 24));
    FillMarketRect(renderer, rect, selected ? MarketColour(75, 104, 112) : MarketColour(45, 65, 75));
    OutlineMarketRect(renderer, rect, MarketColour(113, 135, 131));
    DrawMarketLine(renderer, x + 1, y + 1, x + w - 2, y + 1,
                   selected ? MarketColour(232, 205, 143) : MarketColour(146, 160, 155));
    if (selected) DrawMarketLine(renderer, x + 2, y + h - 2, x + w - 3, y + h - 2, MarketColour(250, 213, 135));
    const std::int32_t width = MeasureUiText(ui, label, pixel_size, true);
    DrawMarketText(ui, renderer, label, x + (w - width) / 2, y + (h + pixel_size) / 2 - 11,
                   selected ? MarketColour(255, 225, 157) : MarketColour(222, 231, 219), pixel_size);
}

// Returns how many pixels a row is cut back at each end to round the corners. Distance to the
// nearer edge is used, so top and bottom mirror each other. At height 20 the radius is 5 and the
// rows from the edge inwards are cut by 4, 2, 1, 1 and then 0. Heights below 6 give a radius of at
// most 1 and square corners.
std::int32_t LiveMarketButtonInset(std::int32_t height, std::int32_t row) {
    const std::int32_t radius = std::min(height / 3, 5);
    const std::int32_t d = radius - std::min(row, height - 1 - row);
    if (d < 2) return 0;
    if (d < 4) return 1;
    return d == 4 ? 2 : 4;
}

void DrawLiveMarketButton(const MarketPanel& panel, UiState& ui, SDL_Renderer* renderer, const SDL_Rect& rect,
                          std::string_view label, bool selected, std::int32_t pixel_size, std::uint32_t accent) {
    const auto [x, y, w, h] = rect;
    // The right and bottom limits are exclusive, so buttons that touch never both count as
    // hovered.
    const bool hovered = panel.mouseX >= x && panel.mouseX < x + w && panel.mouseY >= y && panel.mouseY < y + h;
    const bool pressed = hovered && panel.buttonHeld;
    std::uint32_t top = MarketColour(42, 70, 101);
    std::uint32_t bottom = MarketColour(15, 30, 49);
    std::uint32_t edge = MarketColour(65, 90, 120);
    std::uint32_t light = MarketColour(112, 141, 174);
    // The order of tests sets the priority: pressed beats selected, and selected beats hovered.
    // Pressing also puts the darker shade at the top, which makes the face look sunken.
    if (pressed) {
        top = MarketColour(18, 39, 63);
        bottom = MarketColour(37, 63, 91);
        edge = accent;
        light = MarketColour(30, 48, 69);
    } else if (selected) {
        top = MarketColour(70, 108, 148);
        bottom = MarketColour(27, 53, 82);
        edge = accent;
    } else if (hovered) {
        top = MarketColour(62, 97, 134);
        edge = accent;
    }
    // Pixels of one colour go to the renderer together (a list page draws some twenty of these buttons), gathered in
    // lists kept from frame to frame.
    static std::vector<SDL_Rect> shadow;
    // clear() keeps the allocated capacity, so later buttons seldom allocate. As the lists are
    // shared by all calls, this function must not run on two threads at once.
    shadow.clear();
    static std::vector<SDL_Rect> edges;
    edges.clear();
    static std::vector<SDL_Rect> lights;
    lights.clear();
    static std::vector<SDL_Rect> darks;
    darks.clear();
    for (std::int32_t i = 0; i < h; ++i) {
        const std::int32_t inset = LiveMarketButtonInset(h, i);
        if (w - 2 * inset > 0) shadow.push_back({x + inset, y + i + 2, w - 2 * inset, 1});
    }
    FillMarketRects(renderer, shadow, MarketColour(3, 8, 15));
    for (std::int32_t i = 0; i < h; ++i) {
        const std::int32_t inset = LiveMarketButtonInset(h, i);
        const std::int32_t left = x + inset;
        const std::int32_t width = w - 2 * inset;
        if (width <= 0) continue;
        const std::int32_t row = y + i;
        // The first and last rows consist of edge colour alone; rows between get a gradient fill
        // with one edge pixel at either end.
        if (i == 0 || i == h - 1) {
            edges.push_back({left, row, width, 1});
            continue;
        }
        FillRow(renderer, left, row, width, Blend(top, bottom, i, std::max(h - 1, 1)));
        edges.push_back({left, row, 1, 1});
        edges.push_back({left + width - 1, row, 1, 1});
        if (width > 4) {
            // Row 1 gets a full light line between the edges, and later rows just one light pixel
            // on the left. The dark pixels on the right and the dark line in row h - 2 complete
            // the bevel.
            lights.push_back({left + 1, row, i == 1 ? width - 2 : 1, 1});
            darks.push_back({left + width - 2, row, 1, 1});
        }
        if (i == h - 2) darks.push_back({left + 1, row, width - 2, 1});
    }
    // Gradient rows were drawn directly inside the loop, so these batches land over them. Darks go
    // last because they share pixels with the lights, at the right end of row 1 and the left end
    // of row h - 2.
    FillMarketRects(renderer, edges, edge);
    FillMarketRects(renderer, lights, light);
    FillMarketRects(renderer, darks, MarketColour(7, 15, 27));
    if (selected) FillMarketRect(renderer, {x + 3, y + h - 3, w - 6, 1}, accent);
    const std::int32_t width = MeasureUiText(ui, label, pixel_size, true);
    // A pressed label drops by one pixel to follow the sunken face.
    DrawMarketText(ui, renderer, label, x + (w - width) / 2, y + (pixel_size + h) / 2 - 11 + (pressed ? 1 : 0),
                   selected ? accent : MarketColour(216, 220, 218), pixel_size);
}

void DrawMarketInputBox(const MarketPanel& panel, UiState& ui, SDL_Renderer* renderer, const SDL_Rect& rect,
                        std::string_view text, bool focused, std::uint32_t accent) {
    const auto [x, y, w, h] = rect;
    FillMarketRect(renderer, rect, MarketColour(9, 18, 30));
    OutlineMarketRect(renderer, rect, focused ? accent : MarketColour(48, 68, 92));
    DrawMarketLine(renderer, x + 1, y + 1, x + w - 2, y + 1, MarketColour(3, 8, 16));
    DrawMarketLine(renderer, x + 1, y + h - 2, x + w - 2, y + h - 2, MarketColour(70, 91, 116));
    std::string shown(text);
    // The caret is added before measuring, so it counts towards the centring and the text shifts
    // slightly left when the box gains focus.
    if (focused) shown += '|';
    const std::int32_t width = MeasureUiText(ui, shown, 8, true);
    DrawMarketText(ui, renderer, shown, x + (w - width) / 2, y + (h + 8) / 2 - 11, panel.textColour, 8);
}

void DrawCurrencyIcon(SDL_Renderer* renderer, std::int32_t x, std::int32_t y, bool cash) {
    if (cash) {
        for (std::int32_t i = 0; i < 9; ++i) {
            // The inset runs 4, 3, 2, 1, 0, 1, 2, 3, 4, so the row widths go from 1 up to 9 and
            // back, forming a diamond. The four rows above the middle use the lighter blue.
            const std::int32_t d = i < 4 ? 4 - i : i - 4;
            FillRow(renderer, x + d, y + i, 9 - 2 * d,
                    i < 4 ? MarketColour(145, 224, 242) : MarketColour(58, 146, 185));
        }
        FillMarketRect(renderer, {x + 3, y + 2, 2, 2}, MarketColour(225, 252, 255));
        return;
    }
    for (std::int32_t i = 0; i < 8; ++i) {
        // Insets of 2, 1, 0, 0, 0, 0, 1, 2 round the coin. Each row is drawn first in the rim
        // colour and then two pixels narrower in gold, leaving one rim pixel at either side.
        const std::int32_t step = i == 0 || i == 7 ? 2 : (i == 1 || i == 6 ? 1 : 0);
        FillRow(renderer, x + step, y + i, 8 - 2 * step, MarketColour(143, 95, 28));
        FillRow(renderer, x + step + 1, y + i, 6 - 2 * step,
                i < 4 ? MarketColour(248, 204, 84) : MarketColour(208, 147, 40));
    }
    FillMarketRect(renderer, {x + 2, y + 2, 2, 2}, MarketColour(255, 239, 174));
}

void DrawItemIconFitted(UiState& ui, SDL_Renderer* renderer, std::uint16_t look, const SDL_Rect& rect,
                        std::uint8_t colour) {
    IconPlacement placement;
    SDL_Texture* texture = GetItemIconTexture(ui, renderer, look, colour, placement);
    // The size test also protects the divisions below from a zero width or height.
    if (!texture || placement.width <= 0 || placement.height <= 0) return;
    // The smaller ratio keeps the icon's proportions and fits both directions, and enlargement
    // stops at 1.5. A 16x16 icon in a 40x40 box would allow 2.5, so it is drawn at 24x24 with a
    // margin of 8; a 64x32 one shrinks to 40x20.
    const float scale = std::min({static_cast<float>(rect.w) / static_cast<float>(placement.width),
                                  static_cast<float>(rect.h) / static_cast<float>(placement.height), 1.5f});
    const float w = scale * static_cast<float>(placement.width);
    const float h = scale * static_cast<float>(placement.height);
    const SDL_FRect place{static_cast<float>(rect.x) + (static_cast<float>(rect.w) - w) / 2.0f,
                          static_cast<float>(rect.y) + (static_cast<float>(rect.h) - h) / 2.0f, w, h};
    SDL_RenderCopyF(renderer, texture, nullptr, &place);
}

void RegisterMarketPopup(UiState& ui, const SDL_Rect& rect) {
    // The queue length at this moment separates texts queued earlier from the popup's own, so call
    // this before drawing any popup text. A second call replaces this record, whereas the
    // occlusion rectangles accumulate.
    ui.market_popup_exemption = {ui.glyph_cache.queued_texts.size(), rect};
    GetOcclusionRects(ui).push_back(rect);
}

void DrawMarketSortMenu(const MarketPanel& panel, SDL_Renderer* renderer, UiState& ui) {
    static constexpr std::string_view kLabels[] = {"Terbaru", "Gold termurah", "Cash termurah", "Nama item"};
    const SDL_Rect menu{296, 144, 170, 92};
    RegisterMarketPopup(ui, menu);
    FillMarketRect(renderer, menu, MarketColour(25, 43, 53));
    OutlineMarketRect(renderer, menu, MarketColour(186, 154, 83));
    // Four rows of 23 pixels fill the menu's height of 92. The cursor row gets a bar and the
    // active sort mode gets gold text; the two are independent and may fall on different rows.
    // Label order defines the sort mode numbers.
    for (std::int32_t i = 0; i < 4; ++i) {
        if (i == panel.sortMenuCursor)
            FillMarketRect(renderer, {297, 145 + 23 * i, 168, 21}, MarketColour(75, 104, 112));
        DrawMarketText(ui, renderer, kLabels[i], 304, 148 + 23 * i,
                       i == panel.sortMode ? panel.goldColour : panel.textColour, 7);
    }
}

void FillVerticalGradient(SDL_Renderer* renderer, const SDL_Rect& rect, std::uint32_t top, std::uint32_t bottom) {
    for (std::int32_t i = 0; i < rect.h; ++i) {
        // Dividing by h - 1 lets the last row reach exactly `bottom`. A one-row rectangle would
        // make that zero, so the divisor is raised to 1 and the row takes `top`.
        FillRow(renderer, rect.x, rect.y + i, rect.w, Blend(top, bottom, i, std::max(rect.h - 1, 1)));
    }
}

void DrawShadowedPanel(SDL_Renderer* renderer, const SDL_Rect& rect) {
    const auto [x, y, w, h] = rect;
    // The shadow lies 2 right and 3 down under the opaque panel: only its strips beside and below the panel show.
    const std::uint32_t shadow = MarketColour(2, 5, 10, 180);
    FillMarketRect(renderer, {x + w, y + 3, 2, h}, shadow);
    // This strip ends at x + w - 1, just where the right one begins. The shadow is translucent, so
    // an overlap would show as a darker corner.
    FillMarketRect(renderer, {x + 2, y + h, w - 2, 3}, shadow);
    FillMarketRect(renderer, rect, MarketColour(10, 19, 31));
    OutlineMarketRect(renderer, rect, MarketColour(112, 78, 37));
    OutlineMarketRect(renderer, {x + 1, y + 1, w - 2, h - 2}, MarketColour(214, 172, 96));
    OutlineMarketRect(renderer, {x + 2, y + 2, w - 4, h - 4}, MarketColour(38, 58, 81));
    // Light lines along the top and left replace part of the innermost outline, so they must come
    // after it.
    DrawMarketLine(renderer, x + 3, y + 2, x + w - 4, y + 2, MarketColour(242, 209, 142));
    DrawMarketLine(renderer, x + 2, y + 3, x + 2, y + h - 4, MarketColour(242, 209, 142));
}

void DrawMarketWindowBackground(SDL_Renderer* renderer) {
    DrawShadowedPanel(renderer, {24, 42, 452, 314});
    FillVerticalGradient(renderer, {28, 46, 444, 39}, MarketColour(31, 48, 69), MarketColour(12, 24, 40));
    // The body starts at y 84, the last of the gradient's 39 rows, and covers that row, so it has
    // to be drawn second.
    FillMarketRect(renderer, {28, 84, 444, 268}, MarketColour(15, 27, 43));
    OutlineMarketRect(renderer, {32, 85, 436, 239}, MarketColour(47, 68, 94));
    // The ornament is written once as offsets from x 250, the middle of the panel, and `s` mirrors
    // it to the left and right.
    for (const std::int32_t s : {-1, 1}) {
        const SDL_Point dark[] = {
            {250 + 67 * s, 45}, {250 + 83 * s, 52}, {250 + 99 * s, 47}, {250 + 105 * s, 51}, {250 + 100 * s, 55}};
        SetColour(renderer, MarketColour(172, 130, 67));
        SDL_RenderDrawLines(renderer, dark, 5);
        const SDL_Point light[] = {{250 + 70 * s, 46}, {250 + 83 * s, 55}, {250 + 96 * s, 50}};
        SetColour(renderer, MarketColour(235, 201, 132));
        SDL_RenderDrawLines(renderer, light, 3);
    }
    for (const SDL_Point stud : {SDL_Point{29, 47}, SDL_Point{470, 47}, SDL_Point{29, 350}, SDL_Point{470, 350}}) {
        // Each stud is three squares of 5, 3 and 1 pixels on one centre, from dark to light; the
        // larger ones must come first or they would hide the smaller.
        Square(renderer, stud.x, stud.y, 2, MarketColour(117, 81, 36));
        Square(renderer, stud.x, stud.y, 1, MarketColour(225, 185, 111));
        Square(renderer, stud.x, stud.y, 0, MarketColour(255, 231, 170));
    }
}
