/*
 * Draws the parts dialogs share: image buttons, the tiled nine-piece frame, and flat buttons built
 * from fills and lines. DrawDialogButtons picks each picture from the overlay, pressed and
 * available states, while DrawIdleDialogButtons ignores them. DrawDialogFrame works out the pieces
 * and leaves repeating and cutting to TileDialogFrameImage. The focus ring and the flat button
 * switch the renderer's draw blending off and leave it off.
 */
#include "client/screens/dialogs/dialog_pieces.h"

#include <algorithm>
#include <span>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/interface_images.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

// Two tiles each way is the least at which the corners do not overlap.
constexpr std::int32_t kFrameMinimum = 2 * kDialogFrameTile;
constexpr std::int32_t kFlatButtonMinimum = 8;
constexpr std::int32_t kFlatLabelTop = 3;

constexpr SDL_Color kFocusRing{45, 63, 174, 255};
constexpr SDL_Color kFlatHighlightOuter{58, 61, 67, 255};
constexpr SDL_Color kFlatHighlightInner{43, 48, 143, 255};
constexpr SDL_Color kFlatHighlightRing{35, 36, 48, 255};
constexpr SDL_Color kFlatFace{148, 162, 206, 255};
constexpr SDL_Color kFlatFacePressed{137, 149, 190, 255};
constexpr SDL_Color kFlatLight{210, 216, 240, 255};
constexpr SDL_Color kFlatShade{87, 96, 148, 255};
constexpr std::uint32_t kFlatLabelColour = 0xFF311F22u;  // (34, 31, 49)

}  // namespace

void DrawDialogButtons(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const bool overlay = IsDialogOverlayUp(ui);
    const bool draws_enabled = GetDialogKindRow(ui.dialog_kind).draws_enabled_buttons;
    const std::span<const DialogButton> buttons = GetDialogButtons(ui.dialog_kind);
    for (std::size_t index = 0; index < buttons.size(); ++index) {
        const DialogButton& button = buttons[index];
        // While an overlay is up, every button counts as available and none as pressed or focused,
        // so the dialog beneath shows no button state.
        const bool available = overlay || IsDialogButtonAvailable(ui, button.command);
        const bool pressed = !overlay && ui.pressed_dialog_command == button.command;
        const SDL_Rect place{dialog.x + button.x, dialog.y + button.y, button.width, kDialogButtonHeight};
        SDL_Texture* texture = nullptr;
        // Pressed wins over availability, and its picture is the frame after the normal one. For
        // an enabled button of a kind that does not draw them, the texture stays null and what is
        // already painted there remains visible.
        if (pressed) {
            texture = GetInterfaceImageTexture(ui, renderer, kButtonImageSet, button.frame + 1);
        } else if (!available) {
            texture = GetButtonFrameTexture(ui, renderer, button.frame);
        } else if (draws_enabled) {
            texture = GetInterfaceImageTexture(ui, renderer, kButtonImageSet, button.frame);
        }
        if (texture != nullptr) SDL_RenderCopy(renderer, texture, nullptr, &place);
        // The ring does not depend on the texture, so an enabled button without a picture of its
        // own still shows the focus.
        if (!overlay && available && !pressed && ui.editor_button_focus == static_cast<std::int64_t>(index)) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            SetDrawColour(renderer, kFocusRing);
            SDL_RenderDrawRect(renderer, &place);
        }
    }
}

// Takes the kind as a parameter instead of reading ui.dialog_kind, so the buttons of a kind that
// is not active can be drawn too.
void DrawIdleDialogButtons(UiState& ui, SDL_Renderer* renderer, DialogKind kind, const SDL_Rect& rect) {
    for (const DialogButton& button : GetDialogButtons(kind)) {
        DrawInterfaceImage(ui, renderer, kButtonImageSet, button.frame,
                           {rect.x + button.x, rect.y + button.y, button.width, kDialogButtonHeight});
    }
}

void DrawDialogFrame(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& rect) {
    if (rect.w < kFrameMinimum || rect.h < kFrameMinimum) return;
    constexpr std::int32_t t = kDialogFrameTile;
    const std::int32_t x = rect.x;
    const std::int32_t y = rect.y;
    const std::int32_t w = rect.w;
    const std::int32_t h = rect.h;
    struct Piece {
        std::uint64_t frame;
        SDL_Rect area;
    };
    // Frames 0 to 2 form the top, 3 and 4 the sides, 5 to 7 the bottom, and 8 the centre. The
    // areas fill the rectangle exactly without overlapping. At the minimum size the centre and
    // edges are empty, and the tiling skips them.
    const Piece pieces[] = {
        {8, {x + t, y + t, w - 2 * t, h - 2 * t}},
        {1, {x + t, y, w - 2 * t, t}},
        {6, {x + t, y + h - t, w - 2 * t, t}},
        {3, {x, y + t, t, h - 2 * t}},
        {4, {x + w - t, y + t, t, h - 2 * t}},
        {0, {x, y, t, t}},
        {2, {x + w - t, y, t, t}},
        {5, {x, y + h - t, t, t}},
        {7, {x + w - t, y + h - t, t, t}},
    };
    for (const Piece& piece : pieces) TileDialogFrameImage(ui, renderer, piece.frame, piece.area);
}

void TileDialogFrameImage(UiState& ui, SDL_Renderer* renderer, std::uint64_t frame, const SDL_Rect& area) {
    SDL_Texture* texture = GetInterfaceImageTexture(ui, renderer, kDialogFrameSet, frame);
    if (texture == nullptr || area.w <= 0 || area.h <= 0) return;
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
    for (std::int32_t oy = 0; oy < area.h; oy += kDialogFrameTile) {
        for (std::int32_t ox = 0; ox < area.w; ox += kDialogFrameTile) {
            // The last column and row are cut in source and destination alike, so a tile is not
            // squeezed: an area one and a half tiles wide gets a full tile and then the left half
            // of one.
            const std::int32_t w = std::min(kDialogFrameTile, area.w - ox);
            const std::int32_t h = std::min(kDialogFrameTile, area.h - oy);
            const SDL_Rect source{0, 0, w, h};
            const SDL_Rect destination{area.x + ox, area.y + oy, w, h};
            SDL_RenderCopy(renderer, texture, &source, &destination);
        }
    }
}

void DrawFlatButton(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& rect, std::string_view label, bool highlighted,
                    bool pressed) {
    if (renderer == nullptr || rect.w < kFlatButtonMinimum || rect.h < kFlatButtonMinimum) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    const std::int32_t x = rect.x;
    const std::int32_t y = rect.y;
    const std::int32_t w = rect.w;
    const std::int32_t h = rect.h;
    // Painted from the outside in, since each fill covers the middle of the one before. The
    // highlight reaches 3 pixels beyond the rectangle on each side, so neighbours have to leave
    // that room.
    if (highlighted) {
        FillRect(renderer, {x - 3, y - 3, w + 6, h + 6}, kFlatHighlightOuter);
        FillRect(renderer, {x - 2, y - 2, w + 4, h + 4}, kFlatHighlightInner);
        SetDrawColour(renderer, kFlatHighlightRing);
        const SDL_Rect ring{x - 1, y - 1, w + 2, h + 2};
        SDL_RenderDrawRect(renderer, &ring);
    }
    FillRect(renderer, rect, pressed ? kFlatFacePressed : kFlatFace);
    // Pressing swaps light and shade, which makes the face look sunken. The bottom and right lines
    // come last and take the corner pixels they share with the others.
    SetDrawColour(renderer, pressed ? kFlatShade : kFlatLight);
    SDL_RenderDrawLine(renderer, x, y, x + w - 1, y);
    SDL_RenderDrawLine(renderer, x, y, x, y + h - 1);
    SetDrawColour(renderer, pressed ? kFlatLight : kFlatShade);
    SDL_RenderDrawLine(renderer, x, y + h - 1, x + w - 1, y + h - 1);
    SDL_RenderDrawLine(renderer, x + w - 1, y, x + w - 1, y + h - 1);
    const std::int32_t shift = pressed ? 1 : 0;
    // Centred by measured width: a label 31 wide in a button 60 wide starts at (60 - 31) / 2 = 14.
    // While pressed it moves one pixel right and down with the face.
    DrawBitmapText(ui, renderer, label, x + (w - MeasureBitmapText(ui, label)) / 2 + shift, y + kFlatLabelTop + shift,
                   kFlatLabelColour, false);
}
