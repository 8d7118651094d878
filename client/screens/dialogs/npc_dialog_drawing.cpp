/*
 * Paints the NPC menu, text and question dialogs and the two merchant lists back to front: frame
 * image, portrait, text, then rows or answer box, and the buttons last. The two dialog functions
 * return at once for a dialog kind they don't handle, so the helpers only run for the kinds they
 * were written for. Positions are constants relative to the dialog's corner and are shifted by it
 * when drawn. The renderer's clip rectangle is shared state: a helper that sets it puts it back to
 * null, otherwise the next piece would be cut. Scroll position and selection are read from `ui`.
 */
#include "client/screens/dialogs/npc_dialog_drawing.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/render/characters/classic_character.h"
#include "client/render/text/bitmap_text.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/interface_images.h"
#include "client/render/textures/sprite_textures.h"
#include "client/screens/dialogs/dialog_pieces.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "common/nearest.h"

namespace {

constexpr const char* kScrollSet = "SCRL001";
constexpr std::uint64_t kThumbFrame = 8;
constexpr std::int32_t kThumbSide = 13;
constexpr std::int32_t kLineHeight = 14;

// These pack red in the low byte, the reverse of how the hex reads: 0xFF12274A is red 0x4A = 74,
// green 0x27 = 39, blue 0x12 = 18. The SDL_Color bars below are written in plain red, green, blue
// order.
constexpr std::uint32_t kNpcTextColour = 0xFF12274Au;       // (74, 39, 18)
constexpr std::uint32_t kRowColour = 0xFFC5E7F4u;           // (244, 231, 197)
constexpr std::uint32_t kSelectedMenuColour = 0xFF101D2Au;  // (42, 29, 16)
constexpr std::uint32_t kSelectedItemColour = 0xFF080E16u;  // (22, 14, 8)
constexpr SDL_Color kMenuSelection{238, 224, 137, 255};
constexpr SDL_Color kItemSelection{238, 223, 140, 255};
constexpr SDL_Color kAnswerSelection{120, 157, 203, 255};

constexpr std::int32_t kCharacterX = 51;
constexpr std::int32_t kCharacterY = 96;
constexpr std::int32_t kSpriteX = 52;
constexpr std::int32_t kSpriteY = 65;
constexpr std::int32_t kFacingDown = 2;

constexpr std::int32_t kTextLeft = 84;

// The NPC text's place per kind: its line limit, its top and the clip's top.
struct NpcTextPlace {
    // Used here for the clip only. WrapNpcDialogText is given the line limit but not this width,
    // so the width it wraps to has to agree with this one or line ends are cut.
    std::int32_t width;
    std::size_t lines;
    // Two pixels above `top` in each place. For the menu the clip runs from 24 to 94 (5 lines of
    // 14), and the fifth line starts at 26 + 56 = 82, which leaves it 12 pixels.
    std::int32_t clip_top;
    std::int32_t top;
};

constexpr NpcTextPlace kMenuText{kNpcMenuTextWidth, 5, 24, 26};
constexpr NpcTextPlace kPageText{kNpcPageTextWidth, 8, 36, 38};
constexpr NpcTextPlace kQuestionText{kNpcQuestionTextWidth, 5, 36, 38};

// A source rectangle in the frame image: rows 174 to 193 are copied to rows 195 to 214 of the
// dialog, directly below kQuestionStripTop.
constexpr SDL_Rect kQuestionStrip{38, 174, 304, 20};
constexpr std::int32_t kQuestionStripTop = 195;
constexpr std::int32_t kSecondTextY = 116;
constexpr SDL_Rect kAnswerBox{58, 138, 270, 17};
constexpr std::int32_t kAnswerVisible = 262;  // the box less 8 pixels

constexpr std::int32_t kMenuRowLeft = 34;
constexpr std::int32_t kMenuRowTop = 100;
constexpr std::int32_t kMenuRowWidth = 290;
constexpr std::int32_t kMenuRowTextLeft = 36;
// The height is the distance the thumb's top travels, not the length of the groove: the top moves
// from 115 to 218, so the thumb's lower edge reaches 231.
constexpr SDL_Rect kMenuThumbTrack{326, 115, kThumbSide, 103};

constexpr std::int32_t kIconBoxWidth = 30;
constexpr std::int32_t kIconBoxHeight = 36;
constexpr std::int32_t kNpcIconCentreX = 13;
constexpr std::int32_t kNameLeft = 54;
constexpr std::int32_t kNameTop = 4;
constexpr std::int32_t kPriceRight = 10;
constexpr SDL_Rect kDetailClip{52, 307, 326, 16};
constexpr std::int32_t kDetailTop = 308;

// The merchant kinds' text and thumb.
struct MerchantPlace {
    std::int32_t text_left;
    std::int32_t text_width;
    SDL_Rect thumb_track;  // x, y of the thumb at the top; h the distance it travels
};

constexpr MerchantPlace kBuyPlace{70, 320, {384, 153, kThumbSide, 81}};
constexpr MerchantPlace kSellPlace{113, 166, {265, 155, kThumbSide, 105}};
constexpr std::int32_t kMerchantTextTop = 35;

SDL_Rect Moved(const SDL_Rect& dialog, const SDL_Rect& part) {
    return {dialog.x + part.x, dialog.y + part.y, part.w, part.h};
}

// The thumb over a list of `rows` of which `visible` fit, at its share of the track; nothing while all fit.
void DrawListThumb(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog, const SDL_Rect& track,
                   std::uint64_t rows, std::uint64_t visible) {
    // Besides hiding a needless thumb, this keeps `max` at 1 or more, so the division below has no
    // zero divisor and the unsigned subtraction can't wrap.
    if (rows <= visible) return;
    const std::uint64_t max = rows - visible;
    // A stored top beyond the last page, as after the list has become shorter, still leaves the
    // thumb at the end of its track.
    const std::uint64_t top = std::min(ui.npc_list_top, max);
    // Multiplying first keeps the fraction that integer division would lose. With 15 rows, 5
    // visible, top 5 and a track of 105: 5 * 105 / 10 = 52, while 5 / 10 first would give 0.
    const auto travel = static_cast<std::int32_t>(top * static_cast<std::uint64_t>(track.h) / max);
    DrawInterfaceImage(ui, renderer, kScrollSet, kThumbFrame,
                       {dialog.x + track.x, dialog.y + track.y + travel, kThumbSide, kThumbSide});
}

// Any kind other than menu and text page gets the question's place; DrawNpcDialog has already
// ruled out everything but the three NPC kinds.
const NpcTextPlace& TextPlaceOf(DialogKind kind) {
    if (kind == DialogKind::NpcMenu) return kMenuText;
    if (kind == DialogKind::NpcText) return kPageText;
    return kQuestionText;
}

void DrawNpcText(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const NpcTextPlace& place = TextPlaceOf(ui.dialog_kind);
    const std::vector<std::string> lines = WrapNpcDialogText(ui, place.lines);
    // The height follows the line limit, so text can't run into the rows or the answer box below
    // it.
    const SDL_Rect clip{dialog.x + kTextLeft, dialog.y + place.clip_top, place.width,
                        static_cast<std::int32_t>(place.lines) * kLineHeight};
    SDL_RenderSetClipRect(renderer, &clip);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawBitmapText(ui, renderer, lines[i], dialog.x + kTextLeft,
                       dialog.y + place.top + kLineHeight * static_cast<std::int32_t>(i), kNpcTextColour, false);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

void DrawMenuRows(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const DialogListGeometry* list = GetDialogListGeometry(DialogKind::NpcMenu);
    const SDL_Rect area = Moved(dialog, list->rows);
    SDL_RenderSetClipRect(renderer, &area);
    const std::uint64_t rows = ui.npc_menu_rows.size();
    // The test of the top against `rows` has to precede the subtraction: with 3 rows and a top of
    // 5, the unsigned 3 - 5 would wrap to a huge count and the loop would index past the end. As
    // written, such a top draws no rows.
    for (std::uint64_t i = 0; i < list->visible && ui.npc_list_top < rows && i < rows - ui.npc_list_top; ++i) {
        const std::uint64_t row = ui.npc_list_top + i;
        const std::int32_t y = dialog.y + kMenuRowTop + kLineHeight * static_cast<std::int32_t>(i);
        // Compared as signed, so a negative selected row matches none of the rows.
        const bool selected = ui.npc_selected_row == static_cast<std::int64_t>(row);
        if (selected) {
            // Without blending the bar replaces what is under it. It is filled before the text so
            // that the row's own text stays on top.
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            // The bar is a pixel taller than the row pitch. For y = 100 it covers 98 to 112, its
            // text starts at 99 and the next row's text at 113, so the bar ends just above the
            // next row.
            FillRect(renderer, {dialog.x + kMenuRowLeft, y - 2, kMenuRowWidth, 15}, kMenuSelection);
        }
        DrawBitmapText(ui, renderer, ui.npc_menu_rows[row], dialog.x + kMenuRowTextLeft, y - 1,
                       selected ? kSelectedMenuColour : kRowColour, false);
    }
    // The thumb starts at x 326, to the right of the selection bar's end at 324, so the rows' clip
    // is lifted before it is drawn.
    SDL_RenderSetClipRect(renderer, nullptr);
    DrawListThumb(ui, renderer, dialog, kMenuThumbTrack, rows, list->visible);
}

// Pixel width of the first `bytes` bytes, which turns a byte position in the text into an x
// offset. The count is in bytes, not characters, and one past the end measures the whole text.
std::int32_t MeasurePrefix(const UiState& ui, const std::string& text, std::uint64_t bytes) {
    return MeasureBitmapText(ui, std::string_view(text).substr(0, static_cast<std::size_t>(bytes)));
}

void DrawAnswerBox(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    // Sits at y 116, below the question's clip, which ends at 36 + 5 * 14 = 106. It is drawn
    // before the answer box's clip is set, since it lies above that box.
    if (!ui.npc_input_default.empty()) {
        DrawBitmapText(ui, renderer, ui.npc_input_default, dialog.x + kTextLeft, dialog.y + kSecondTextY,
                       kNpcTextColour, false);
    }
    const SDL_Rect box = Moved(dialog, kAnswerBox);
    SDL_RenderSetClipRect(renderer, &box);
    const std::string& text = ui.npc_input;
    const std::uint64_t length = text.size();
    // The caret is limited to the text's length, so a position left over from a longer text counts
    // as the end.
    const std::int32_t caret = MeasurePrefix(ui, text, std::min(ui.input_caret, length));
    // The scroll moves only as far as the caret needs. From scroll 0, a caret at 300 gives 300 -
    // 262 = 38 and is drawn at 262, with 8 pixels left for its bar; moving it back to 20 gives
    // scroll 20, at the left edge. Between the two limits the text stays still.
    if (caret < ui.npc_input_scroll) {
        ui.npc_input_scroll = caret;
    } else if (caret - ui.npc_input_scroll > kAnswerVisible) {
        ui.npc_input_scroll = caret - kAnswerVisible;
    }
    const std::int32_t scroll = ui.npc_input_scroll;
    // Anchor and cursor may come in either order and may lie past the end. Anchor 7, cursor 3 and
    // length 5 give s0 = 3 and s1 = 5. The limit on s0 matters because substr throws when its
    // start is beyond the text; equal ends mean no selection.
    const std::uint64_t s0 = std::min({ui.input_anchor, ui.input_cursor, length});
    const std::uint64_t s1 = std::min(std::max(ui.input_anchor, ui.input_cursor), length);
    if (s0 < s1) {
        const std::int32_t left = MeasurePrefix(ui, text, s0);
        const std::int32_t width = MeasureBitmapText(ui, std::string_view(text).substr(s0, s1 - s0));
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        FillRect(renderer, {box.x + left - scroll, box.y, width, box.h}, kAnswerSelection);
    }
    // Selection bar, text and caret all subtract the same scroll, which keeps them aligned; the
    // bar comes first so that it doesn't hide the other two.
    DrawBitmapText(ui, renderer, text, box.x - scroll, box.y + 1, kNpcTextColour, false);
    DrawBitmapText(ui, renderer, "|", box.x + caret - scroll, box.y + 1, kNpcTextColour, false);
    SDL_RenderSetClipRect(renderer, nullptr);
}

// The icon fitted into 30x36 (never enlarged), centred on the point.
void DrawRowIcon(UiState& ui, SDL_Renderer* renderer, const MerchantRow& row, std::int32_t cx, std::int32_t cy) {
    IconPlacement placement;
    SDL_Texture* texture = GetItemIconTexture(ui, renderer, row.icon, row.colour, placement);
    // Skips a row without a texture, and keeps zero sizes out of the divisions below.
    if (texture == nullptr || placement.width <= 0 || placement.height <= 0) return;
    // The smaller ratio keeps the proportions, and 1.0 stops enlargement. A 60x36 icon has ratios
    // 0.5 and 1, so it is drawn 30x18.
    const double scale = std::min({static_cast<double>(kIconBoxWidth) / placement.width,
                                   static_cast<double>(kIconBoxHeight) / placement.height, 1.0});
    // A very thin icon would otherwise vanish: at 1x100 the scale is 0.36, the width rounds to 0
    // and is raised to 1.
    const std::int32_t w = std::max(Nearest(placement.width * scale), 1);
    const std::int32_t h = std::max(Nearest(placement.height * scale), 1);
    const SDL_Rect place{cx - w / 2, cy - h / 2, w, h};
    SDL_RenderCopy(renderer, texture, nullptr, &place);
}

void DrawMerchantRows(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog, bool buy) {
    // Taken from the active kind, so the buy and sell lists each have their own row area, row
    // height and visible count.
    const DialogListGeometry* list = GetDialogListGeometry(ui.dialog_kind);
    const SDL_Rect area = Moved(dialog, list->rows);
    SDL_RenderSetClipRect(renderer, &area);
    const std::uint64_t rows = ui.merchant_rows.size();
    // The same guard as in DrawMenuRows: a top at or past the end draws nothing instead of
    // wrapping the subtraction.
    for (std::uint64_t k = 0; k < list->visible && ui.npc_list_top < rows && k < rows - ui.npc_list_top; ++k) {
        const std::uint64_t index = ui.npc_list_top + k;
        const MerchantRow& row = ui.merchant_rows[index];
        const std::int32_t y = area.y + list->row_height * static_cast<std::int32_t>(k);
        const bool selected = ui.npc_selected_row == static_cast<std::int64_t>(index);
        if (selected) {
            SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
            FillRect(renderer, {area.x, y, area.w, list->row_height}, kItemSelection);
        }
        DrawRowIcon(ui, renderer, row, area.x + kNpcIconCentreX, y + list->row_height / 2);
        const std::uint32_t colour = selected ? kSelectedItemColour : kRowColour;
        DrawBitmapText(ui, renderer, row.name, area.x + kNameLeft, y + kNameTop, colour, !selected);
        if (buy) {
            const std::string price = std::to_string(row.price);
            // Right-aligned by measuring first: in an area 300 wide, a price 42 pixels wide starts
            // at 300 - 10 - 42 = 248, so prices of different lengths end in one column.
            DrawBitmapText(ui, renderer, price, area.x + area.w - kPriceRight - MeasureBitmapText(ui, price),
                           y + kNameTop, colour, !selected);
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace

void DrawNpcPortrait(UiState& ui, SDL_Renderer* renderer, WorldState& world, const SDL_Rect& dialog) {
    if (!IsNpcPortraitShown(ui)) return;
    // Filled once before the loop, because each pass draws the same figure; it stays unused when
    // the portrait is a sprite.
    ClassicCharacter character;
    if (ui.npc_portrait_is_character) {
        const NpcPortraitAppearance& look = ui.npc_portrait_appearance;
        character.armour_look = look.armour;
        character.armour_colour = look.armour_colour;
        character.face = look.face;
        character.hair_colour = look.hair_colour;
        character.state = look.state;
        character.weapon = static_cast<std::uint16_t>(look.weapon);
        character.weapon_colour = look.weapon_colour;
        character.shield = look.shield;
        character.shield_colour = look.shield_colour;
        character.x = dialog.x + kCharacterX;
        character.y = dialog.y + kCharacterY;
        character.direction = kFacingDown;
    }
    // SDL holds one clip rectangle at a time, so an opening that isn't a plain rectangle takes one
    // pass per part. The picture's position must not depend on `part`, or the pieces would not
    // join up.
    for (const SDL_Rect& part : GetPortraitWindow(ui.dialog_kind)) {
        const SDL_Rect clip = Moved(dialog, part);
        SDL_RenderSetClipRect(renderer, &clip);
        if (ui.npc_portrait_is_character) {
            DrawClassicCharacter(world, renderer, character);
        } else {
            DrawDialogSprite(world, renderer, ui.npc_portrait_kind, ui.npc_portrait_look, ui.npc_portrait_colour,
                             dialog.x + kSpriteX, dialog.y + kSpriteY);
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

void DrawNpcDialog(UiState& ui, SDL_Renderer* renderer, WorldState& world, const SDL_Rect& dialog) {
    const DialogKind kind = ui.dialog_kind;
    if (kind != DialogKind::NpcMenu && kind != DialogKind::NpcText && kind != DialogKind::NpcInput) return;
    // Menu and text page have fixed frames; the question's image name comes from
    // GetDialogOccluderImage, and the same name is used again for the strip below.
    const char* image = kind == DialogKind::NpcMenu   ? "DLGMSG3"
                        : kind == DialogKind::NpcText ? "DLGMSG1"
                                                      : GetDialogOccluderImage(ui);
    DrawInterfaceImage(ui, renderer, image, 0, dialog);
    // Repeats a strip of the frame image lower down, over the frame just drawn. It must come
    // before the text and the answer box, and is left out when the image has no texture.
    if (kind == DialogKind::NpcInput) {
        if (SDL_Texture* texture = GetInterfaceImageTexture(ui, renderer, image, 0)) {
            const SDL_Rect strip{dialog.x + kQuestionStrip.x, dialog.y + kQuestionStripTop, kQuestionStrip.w,
                                 kQuestionStrip.h};
            SDL_RenderCopy(renderer, texture, &kQuestionStrip, &strip);
        }
    }
    DrawNpcPortrait(ui, renderer, world, dialog);
    DrawNpcText(ui, renderer, dialog);
    if (kind == DialogKind::NpcMenu) DrawMenuRows(ui, renderer, dialog);
    if (kind == DialogKind::NpcInput) DrawAnswerBox(ui, renderer, dialog);
    DrawDialogButtons(ui, renderer, dialog);
}

void DrawMerchantDialog(UiState& ui, SDL_Renderer* renderer, WorldState& world, const SDL_Rect& dialog) {
    const DialogKind kind = ui.dialog_kind;
    if (kind != DialogKind::MerchantBuy && kind != DialogKind::MerchantSell) return;
    const bool buy = kind == DialogKind::MerchantBuy;
    const MerchantPlace& place = buy ? kBuyPlace : kSellPlace;
    DrawInterfaceImage(ui, renderer, buy ? "DLGMERC3" : "DLGMERC1", 0, dialog);
    DrawNpcPortrait(ui, renderer, world, dialog);
    // No clip is set for this text, so only the break to `text_width` keeps it inside its column.
    const std::vector<std::string> lines = BreakMerchantText(ui, ui.npc_dialog_text, place.text_width);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawBitmapText(ui, renderer, lines[i], dialog.x + place.text_left,
                       dialog.y + kMerchantTextTop + kLineHeight * static_cast<std::int32_t>(i), kNpcTextColour, false);
    }
    DrawMerchantRows(ui, renderer, dialog, buy);
    if (buy) {
        // Only the buy list has this line. The clip cuts a long detail at 326 pixels instead of
        // letting it run over the frame.
        const SDL_Rect clip = Moved(dialog, kDetailClip);
        SDL_RenderSetClipRect(renderer, &clip);
        DrawBitmapText(ui, renderer, GetSelectedMerchantItemDetail(ui), clip.x, dialog.y + kDetailTop, kNpcTextColour,
                       false);
        SDL_RenderSetClipRect(renderer, nullptr);
    }
    // Drawn once the row and detail clips are lifted, because the track has its own place outside
    // them.
    DrawListThumb(ui, renderer, dialog, place.thumb_track, ui.merchant_rows.size(),
                  GetDialogListGeometry(kind)->visible);
    DrawDialogButtons(ui, renderer, dialog);
}
