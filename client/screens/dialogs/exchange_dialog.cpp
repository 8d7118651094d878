/*
 * Handles presses on the exchange and paints its window, item picker and amount input. A press is
 * made relative to the active dialog and handed to a state function, whose result the next drawing
 * shows. DrawExchangeDialog chooses the layers from dialog_kind and paints them back to front.
 * Windows behind the active one stand at fixed places, show their buttons at rest and are added to
 * the occlusion rectangles.
 */
#include "client/screens/dialogs/exchange_dialog.h"

#include <string>
#include <vector>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/interface_images.h"
#include "client/render/textures/restore_clip_rect.h"
#include "client/screens/dialogs/dialog_pieces.h"
#include "client/screens/dialogs/item_picker_drawing.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/exchange_steps.h"
#include "client/ui/dialogs/item_picker.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

constexpr std::int32_t kNameY = 70;
constexpr SDL_Rect kOwnNameBox{50, 66, 186, 20};
constexpr SDL_Rect kPartnerNameBox{267, 66, 188, 20};
constexpr std::int32_t kListTop = 82;
constexpr std::int32_t kListWidth = 200;
// The list's clip ends at 82 + 145 = 227, above the money at 238, so no item row can paint over
// the sums.
constexpr std::int32_t kListHeight = 145;
constexpr std::int32_t kExchangeRowHeight = 24;
constexpr std::int32_t kIconCentreY = 106;
constexpr std::int32_t kItemNameY = 99;
constexpr std::int32_t kIconBox = 28;
constexpr std::size_t kShownItems = 6;
constexpr std::int32_t kGoldY = 238;
constexpr std::int32_t kLockY = 255;

// The x offsets in which the two halves of the window differ; the y offsets are shared. Each
// partner value is the own one plus 219, so a change to one half normally needs the same change in
// the other.
struct Side {
    std::int32_t list_x;
    std::int32_t name_x;
    std::int32_t gold_x;
};
constexpr Side kOwnSide{36, 74, 62};
constexpr Side kPartnerSide{255, 293, 281};

// Both ends count, unlike in an SDL_Rect: 237 to 254 covers 18 pixels.
bool InsideExchange(std::int64_t px, std::int64_t py, std::int64_t left, std::int64_t top, std::int64_t right,
                    std::int64_t bottom) {
    return px >= left && px <= right && py >= top && py <= bottom;
}

// Centres the name in its box: a 100 pixel name in the 186 wide box starts 43 pixels in. A name
// wider than the box gets a negative offset and is cut about equally at both ends by the clip.
void DrawCentredName(UiState& ui, SDL_Renderer* renderer, const std::string& name, const SDL_Rect& window,
                     const SDL_Rect& box) {
    const SDL_Rect clip{window.x + box.x, window.y + box.y, box.w, box.h};
    DrawClippedDialogText(ui, renderer, name, clip.x + (box.w - MeasureBitmapText(ui, name)) / 2, window.y + kNameY,
                          clip, kDialogTextColour, false);
}

void DrawSide(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& window, const Side& side,
              const std::vector<ExchangeItem>& items, std::uint32_t gold) {
    const SDL_Rect clip{window.x + side.list_x, window.y + kListTop, kListWidth, kListHeight};
    for (std::size_t j = 0; j < items.size() && j < kShownItems; ++j) {
        const ExchangeItem& item = items[j];
        const std::int32_t down = kExchangeRowHeight * static_cast<std::int32_t>(j);
        {
            // The block limits the guard to the icon; the name below sets a clip of its own.
            RestoreClipRect restore(renderer);
            SDL_RenderSetClipRect(renderer, &clip);
            DrawFittedItemIcon(ui, renderer, item.icon, item.colour, clip.x + 17, window.y + kIconCentreY + down,
                               kIconBox);
        }
        DrawClippedDialogText(ui, renderer, item.name, window.x + side.name_x, window.y + kItemNameY + down, clip,
                              kItemNameColour, true);
    }
    DrawBitmapText(ui, renderer, std::to_string(gold), window.x + side.gold_x, window.y + kGoldY, kDialogTextColour,
                   false);
}

}  // namespace

bool ClickExchangeDialog(UiState& ui, std::int32_t x, std::int32_t y) {
    const SDL_Rect dialog = GetDialogRect(ui);
    // Widened before subtracting, so that extreme coordinates cannot overflow.
    const std::int64_t dx = std::int64_t{x} - dialog.x;
    const std::int64_t dy = std::int64_t{y} - dialog.y;
    if (ui.dialog_kind == DialogKind::Exchange) {
        // Only the player's own sum, at x 62, lies in this box; the partner's, at x 281, is
        // outside it. While the offer is locked the press counts as not taken.
        if (ui.exchange.locked || !InsideExchange(dx, dy, 34, 226, 227, 261)) return false;
        OpenExchangeGoldInput(ui);
        return true;
    }
    if (ui.dialog_kind != DialogKind::ExchangeItemPicker) return false;
    if (InsideExchange(dx, dy, 237, 61, 254, 78)) return ScrollExchangeItemPicker(ui, 1);
    if (InsideExchange(dx, dy, 237, 187, 254, 204)) return ScrollExchangeItemPicker(ui, -1);
    if (!InsideExchange(dx, dy, 36, 61, 236, 204)) return false;
    // The test above guarantees dy of at least 61, so the cast to unsigned never meets a negative
    // number. A press at dy 132 gives 71 / 24 = row 2, and the last pixel, 204, gives row 5. The
    // row counts from the top of the visible part, not of the whole list.
    return HighlightExchangePickerRow(ui, static_cast<std::uint64_t>((dy - 61) / kExchangeRowHeight));
}

void DrawExchangeWindow(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& window) {
    DrawInterfaceImage(ui, renderer, "DLGEXC1", 0, window);
    DrawCentredName(ui, renderer, ui.player_name.empty() ? std::string("Player") : ui.player_name, window, kOwnNameBox);
    DrawCentredName(ui, renderer, GetExchangePartnerShortName(ui), window, kPartnerNameBox);
    DrawSide(ui, renderer, window, kOwnSide, ui.exchange.own_items, ui.exchange.own_gold);
    DrawSide(ui, renderer, window, kPartnerSide, ui.exchange.partner_items, ui.exchange.partner_gold);
    if (ui.exchange.locked) {
        // Once the player has confirmed, the line says that the other player is awaited; otherwise
        // it says that the other player has already agreed.
        const char* line = ui.exchange.confirmed ? "Menunggu pemain lain..." : "Pemain lain sudah OK.";
        DrawBitmapText(ui, renderer, line, window.x + (window.w - MeasureBitmapText(ui, line)) / 2, window.y + kLockY,
                       kDialogTextColour, false);
    }
    // DrawDialogButtons paints the active kind's table, so with the picker or the input on top it
    // would put their buttons on this window.
    if (ui.dialog_kind == DialogKind::Exchange) {
        DrawDialogButtons(ui, renderer, window);
    } else {
        DrawIdleDialogButtons(ui, renderer, DialogKind::Exchange, window);
    }
}

void DrawExchangeDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const DialogKind kind = ui.dialog_kind;
    if (kind == DialogKind::Exchange) {
        DrawExchangeWindow(ui, renderer, dialog);
        return;
    }
    // This place centres the window in the frame: (704 - 506) / 2 = 99 and (480 - 322) / 2 = 79.
    // Being constant, it does not follow when the active dialog is dragged.
    GetOcclusionRects(ui).push_back(kExchangeWindowBehind);
    DrawExchangeWindow(ui, renderer, kExchangeWindowBehind);
    // The money amount is asked for directly over the window, so no picker is drawn in between.
    if (kind == DialogKind::ExchangeAmount && ui.exchange_amount_is_gold) {
        DrawAmountInput(ui, renderer, dialog, kMoneyAmountQuestion, ui.exchange_amount_text);
        DrawDialogButtons(ui, renderer, dialog);
        return;
    }
    const bool picking = kind == DialogKind::ExchangeItemPicker;
    const SDL_Rect picker = picking ? dialog : kExchangePickerBehind;
    if (!picking) GetOcclusionRects(ui).push_back(picker);
    // Slot numbers start at 1, so passing 0 highlights nothing while the picker is only
    // background.
    DrawItemPicker(ui, renderer, picker, GetPickerSlots(ui, false), ui.exchange_picker_top,
                   picking ? ui.exchange_picker_row : 0);
    if (picking) {
        DrawDialogButtons(ui, renderer, dialog);
        return;
    }
    DrawIdleDialogButtons(ui, renderer, DialogKind::ExchangeItemPicker, picker);
    DrawAmountInput(ui, renderer, dialog, kItemAmountQuestion, ui.exchange_amount_text);
    DrawDialogButtons(ui, renderer, dialog);
}
