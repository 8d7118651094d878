/*
 * Handles presses on the item mix and paints its ingredient window, item picker and amount input.
 * Each click function answers for one dialog kind, works in dialog-relative pixels and passes a
 * row number or scroll step to the state side. DrawMixDialog paints from back to front, ending
 * with the active dialog's buttons. The row numbers of the ingredient list are indices into
 * mix_items, for clicks and drawing alike.
 */
#include "client/screens/dialogs/item_mix_dialog.h"

#include <string>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/interface_images.h"
#include "client/render/textures/restore_clip_rect.h"
#include "client/screens/dialogs/dialog_pieces.h"
#include "client/screens/dialogs/item_picker_drawing.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/item_mix.h"
#include "client/ui/dialogs/item_picker.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

// The height holds ten full rows of 13 pixels with 2 pixels left over; the clip cuts whatever lies
// below.
constexpr SDL_Rect kListArea{113, 71, 204, 132};
constexpr std::int32_t kListRowHeight = 13;
constexpr std::int32_t kMixIconCentreX = 121;
constexpr std::int32_t kMixIconBox = 14;
constexpr std::int32_t kTextX = 132;
constexpr std::int32_t kTextDown = 3;
constexpr std::int32_t kPickerRowHeight = 24;

bool InsideMix(std::int64_t px, std::int64_t py, std::int64_t left, std::int64_t top, std::int64_t right,
               std::int64_t bottom) {
    return px >= left && px <= right && py >= top && py <= bottom;
}

// The amount in the mix is shown when it or the stack in the inventory is above 1. One piece of a
// stack of five reads "(1)", while a single item has no suffix. The item's name stands in when it
// has no detail text.
std::string EntryText(const InventorySlot& item, std::uint8_t amount) {
    std::string text = item.detail.empty() ? item.name : item.detail;
    if (item.amount > 1 || amount > 1) text += " (" + std::to_string(amount) + ")";
    return text;
}

}  // namespace

bool ClickMixList(UiState& ui, std::int32_t x, std::int32_t y) {
    if (ui.dialog_kind != DialogKind::ItemMix) return false;
    const SDL_Rect dialog = GetDialogRect(ui);
    const std::int64_t dx = std::int64_t{x} - dialog.x;
    const std::int64_t dy = std::int64_t{y} - dialog.y;
    if (!InsideMix(dx, dy, 112, 70, 317, 203)) return false;
    // dy is at least 70 here, so the cast to unsigned is sound. A press at dy 96 gives 26 / 13 =
    // 2, the third row.
    return SelectMixListRow(ui, static_cast<std::uint64_t>((dy - 70) / kListRowHeight));
}

bool ClickMixItemPicker(UiState& ui, std::int32_t x, std::int32_t y) {
    if (ui.dialog_kind != DialogKind::MixItemPicker) return false;
    const SDL_Rect dialog = GetDialogRect(ui);
    const std::int64_t dx = std::int64_t{x} - dialog.x;
    const std::int64_t dy = std::int64_t{y} - dialog.y;
    // A positive step scrolls towards the top of the list, a negative one towards its end.
    if (InsideMix(dx, dy, 237, 61, 254, 78)) return ScrollMixItemPicker(ui, 1);
    if (InsideMix(dx, dy, 237, 187, 254, 204)) return ScrollMixItemPicker(ui, -1);
    if (!InsideMix(dx, dy, 36, 61, 236, 204)) return false;
    // The row counts from the first one visible: dy 84 gives 23 / 24 = 0, dy 85 gives row 1.
    return HighlightMixPickerRow(ui, static_cast<std::uint64_t>((dy - 61) / kPickerRowHeight));
}

void DrawMixWindow(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& window) {
    DrawInterfaceImage(ui, renderer, "MIXITEM", 0, window);
    const bool listing = ui.dialog_kind == DialogKind::ItemMix;
    {
        RestoreClipRect restore(renderer);
        const SDL_Rect clip{window.x + kListArea.x, window.y + kListArea.y, kListArea.w, kListArea.h};
        SDL_RenderSetClipRect(renderer, &clip);
        for (std::size_t i = 0; i < ui.mix_items.size(); ++i) {
            const MixEntry& entry = ui.mix_items[i];
            // Slots count from 1, so 0 and numbers past the inventory must be rejected before the
            // subtraction below.
            if (entry.slot < 1 || entry.slot > ui.inventory.size()) continue;
            const InventorySlot& item = ui.inventory[entry.slot - 1];
            if (!item.used) continue;
            // The row comes from the entry's index, not from a count of drawn entries. A skipped
            // entry therefore leaves a gap, and the rows below it still match the index that
            // ClickMixList reports.
            const std::int32_t y = clip.y + kListRowHeight * static_cast<std::int32_t>(i);
            const bool selected = listing && ui.mix_selected_row == static_cast<std::int64_t>(i);
            // The bar has to come before the icon and text, which are painted over it. Blending
            // lets a translucent bar colour show the window image through; the mode stays set
            // afterwards.
            if (selected) {
                SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
                FillRect(renderer, {clip.x, y, clip.w, kListRowHeight}, kHighlightBar);
            }
            DrawFittedItemIcon(ui, renderer, item.icon, item.colour, window.x + kMixIconCentreX, y + kListRowHeight / 2,
                               kMixIconBox);
            DrawBitmapText(ui, renderer, EntryText(item, entry.amount), window.x + kTextX, y + kTextDown,
                           selected ? kHighlightedNameColour : kItemNameColour, !selected);
        }
    }
    if (listing) {
        DrawDialogButtons(ui, renderer, window);
    } else {
        DrawIdleDialogButtons(ui, renderer, DialogKind::ItemMix, window);
    }
}

void DrawMixDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const DialogKind kind = ui.dialog_kind;
    if (kind == DialogKind::ItemMix) {
        DrawMixWindow(ui, renderer, dialog);
        return;
    }
    // The background window is drawn before anything above it and keeps its fixed place while the
    // active dialog is dragged.
    GetOcclusionRects(ui).push_back(kMixWindowBehind);
    DrawMixWindow(ui, renderer, kMixWindowBehind);
    const bool picking = kind == DialogKind::MixItemPicker;
    const SDL_Rect picker = picking ? dialog : kMixPickerBehind;
    if (!picking) GetOcclusionRects(ui).push_back(picker);
    // With the amount input on top the highlight is 0, which matches no slot because slots count
    // from 1.
    DrawItemPicker(ui, renderer, picker, GetPickerSlots(ui, true), ui.mix_picker_top, picking ? ui.mix_picker_row : 0);
    if (!picking) {
        DrawIdleDialogButtons(ui, renderer, DialogKind::MixItemPicker, picker);
        DrawAmountInput(ui, renderer, dialog, kItemAmountQuestion, ui.mix_amount_text);
    }
    // Drawn last for the picker and the amount input alike, since either is then the active kind
    // and `dialog` its rectangle.
    DrawDialogButtons(ui, renderer, dialog);
}
