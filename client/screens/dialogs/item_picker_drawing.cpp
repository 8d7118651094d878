/*
 * Draws the parts that the exchange and the item mix share: fitted item icons, clipped text, the
 * item picker and the amount input. The callers supply positions, the slot list and the scroll
 * state, and nothing about the dialogs is decided or changed here. Drawing that needs a clip sets
 * it under a RestoreClipRect guard, so it is confined to that scope. The picker uses the icon
 * function for its rows, and the amount input uses the clipped text for its field.
 */
#include "client/screens/dialogs/item_picker_drawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/interface_images.h"
#include "client/render/textures/restore_clip_rect.h"
#include "client/ui/dialogs/item_picker.h"
#include "client/ui/state/ui_state.h"

namespace {

constexpr std::uint16_t kNoIcon = 0xFFFF;
constexpr std::int32_t kPickerIconBox = 28;
constexpr std::int32_t kPickerListRowHeight = 24;
constexpr SDL_Rect kPickerArea{36, 61, 201, 144};
constexpr std::int32_t kIconCentreX = 56;
constexpr std::int32_t kNameX = 81;
constexpr std::int32_t kNameDown = 5;
constexpr const char* kPickerImage = "DLGEXC2";
constexpr const char* kAmountImage = "DLGEXC3";
constexpr const char* kMarkSet = "SCRL001";
constexpr std::uint64_t kMarkFrame = 8;
constexpr std::int32_t kMarkSize = 13;
constexpr std::int32_t kMarkX = 238;
constexpr std::int32_t kMarkTop = 73;
constexpr std::uint64_t kMarkTravel = 108;

// Rounds to the nearest pixel but never below 1, so a very thin image does not vanish: a side of 1
// at scale 0.28 would otherwise become 0.
std::int32_t FittedSide(std::int32_t side, float scale) {
    return std::max(1, static_cast<std::int32_t>(std::lround(static_cast<float>(side) * scale)));
}

}  // namespace

void DrawFittedItemIcon(UiState& ui, SDL_Renderer* renderer, std::uint16_t icon, std::uint8_t colour, std::int32_t cx,
                        std::int32_t cy, std::int32_t box) {
    if (icon == kNoIcon) return;
    IconPlacement placement;
    SDL_Texture* texture = GetItemIconTexture(ui, renderer, icon, colour, placement);
    // The size test also protects the divisions below from a zero width or height.
    if (texture == nullptr || placement.width <= 0 || placement.height <= 0) return;
    // The smaller ratio keeps the proportions, and the cap of 1 means that small icons are not
    // enlarged. A 56x40 image in a box of 28 gets scale 0.5 and becomes 28x20; a 20x20 one stays
    // as it is.
    const float scale = std::min({static_cast<float>(box) / static_cast<float>(placement.width),
                                  static_cast<float>(box) / static_cast<float>(placement.height), 1.0f});
    const std::int32_t w = FittedSide(placement.width, scale);
    const std::int32_t h = FittedSide(placement.height, scale);
    const SDL_Rect place{cx - w / 2, cy - h / 2, w, h};
    SDL_RenderCopy(renderer, texture, nullptr, &place);
}

// SDL replaces the clip rectangle and does not intersect it, so an outer clip has no effect on
// this text.
void DrawClippedDialogText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                           const SDL_Rect& clip, std::uint32_t colour, bool shadow) {
    RestoreClipRect restore(renderer);
    SDL_RenderSetClipRect(renderer, &clip);
    DrawBitmapText(ui, renderer, text, x, y, colour, shadow);
}

// Each slot number looked up must be 0 or lie within the inventory, because it indexes the
// inventory without a further check.
void DrawItemPicker(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& picker, const std::vector<std::uint8_t>& slots,
                    std::uint64_t top, std::uint8_t highlighted) {
    DrawInterfaceImage(ui, renderer, kPickerImage, 0, picker);
    {
        RestoreClipRect restore(renderer);
        const SDL_Rect clip{picker.x + kPickerArea.x, picker.y + kPickerArea.y, kPickerArea.w, kPickerArea.h};
        SDL_RenderSetClipRect(renderer, &clip);
        for (std::uint64_t row = 0; row < kPickerRows; ++row) {
            const std::uint8_t slot = GetPickerSlotAtRow(slots, top, row);
            // 0 means that no slot is left for this row, so a short list ends here.
            if (slot == 0) break;
            const InventorySlot& item = ui.inventory[slot - 1];
            const std::int32_t y = clip.y + kPickerListRowHeight * static_cast<std::int32_t>(row);
            const bool lit = slot == highlighted;
            // The bar goes down first so that the icon and name stay on top of it. A lit row
            // changes its name colour and drops the shadow.
            if (lit) {
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                FillRect(renderer, {clip.x, y, clip.w, kPickerListRowHeight}, kHighlightBar);
            }
            DrawFittedItemIcon(ui, renderer, item.icon, item.colour, picker.x + kIconCentreX,
                               y + kPickerListRowHeight / 2, kPickerIconBox);
            DrawBitmapText(ui, renderer, item.name, picker.x + kNameX, y + kNameDown,
                           lit ? kHighlightedNameColour : kItemNameColour, !lit);
        }
    }
    // The scroll mark appears only when the slots do not all fit, which also keeps the divisor
    // below from being 0.
    if (slots.size() > kPickerRows) {
        // A top beyond the last full page is capped so that the mark stays on its track. With four
        // slots more than fit, top 1 puts it at 1 * 108 / 4 = 27 pixels down and top 4 at the full
        // 108. Multiplying first keeps the precision that integer division would lose.
        const std::uint64_t shown_top = std::min<std::uint64_t>(top, slots.size() - kPickerRows);
        const auto offset = static_cast<std::int32_t>(shown_top * kMarkTravel / (slots.size() - kPickerRows));
        DrawInterfaceImage(ui, renderer, kMarkSet, kMarkFrame,
                           {picker.x + kMarkX, picker.y + kMarkTop + offset, kMarkSize, kMarkSize});
    }
}

void DrawAmountInput(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog, std::string_view question,
                     std::string_view text) {
    DrawInterfaceImage(ui, renderer, kAmountImage, 0, dialog);
    DrawBitmapText(ui, renderer, question, dialog.x + 38, dialog.y + 55, kDialogTextColour, false);
    DrawBitmapText(ui, renderer, "ditambah.", dialog.x + 38, dialog.y + 68, kDialogTextColour, false);
    // The bar after the text serves as a cursor. The text starts at the left edge of its field, so
    // input wider than 181 pixels is cut at the right.
    DrawClippedDialogText(ui, renderer, std::string(text) + "|", dialog.x + 55, dialog.y + 128,
                          {dialog.x + 55, dialog.y + 126, 181, 18}, kDialogTextColour, false);
}
