/*
 * Paints the interface over the scene, back to front, with DrawGameInterface fixing the order of
 * the steps. Drawing also changes UiState: the veil ends itself, the countdown is brought up to
 * date, digit textures are kept for reuse and the tooltip adds its box to the glyph cache's
 * occluders. Numbers go through DrawDigitText, which gets each digit from GetDigitGlyphTexture.
 * The cursor functions are not among the steps of DrawGameInterface and have to be called
 * separately. Steps that set a clip rectangle switch clipping off again, so that the next one
 * starts unclipped.
 */
#include "client/screens/game/game_interface.h"

#include <algorithm>
#include <string>
#include <vector>

#include "client/render/text/bitmap_text.h"
#include "client/render/text/hd_text_pass.h"
#include "client/render/text/text_draw.h"
#include "client/render/text/text_measure.h"
#include "client/render/textures/argb_texture.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/hidden_copies.h"
#include "client/render/textures/interface_images.h"
#include "client/render/world/minimap_window.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/screens/dialogs/reconnect_prompt_drawing.h"
#include "client/screens/game/chat_area.h"
#include "client/screens/game/side_panel_pages.h"
#include "client/ui/overlays/hud_layout.h"
#include "client/ui/state/control_options.h"
#include "client/ui/state/map_view_area.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"
#include "client/ui/text/chat_log.h"

namespace {

constexpr std::uint32_t kHudTextColour = 0xFFE0F0F0u;      // (240, 240, 224)
constexpr std::uint32_t kGuiTextColour = 0xFFE0FFFFu;      // (255, 255, 224)
constexpr std::uint32_t kTooltipTextColour = 0xFFFFF4F4u;  // (244, 244, 255)
constexpr std::uint8_t kNoticeColourIndex = 128;

// An alpha of 112 out of 255 lets a little over half of the map view show through, but only while
// blending is on.
constexpr SDL_Color kVeilColour{118, 118, 118, 112};

constexpr SDL_Rect kStatusBlock{498, 373, 193, 96};
constexpr SDL_Rect kTotemPicture{498, 373, 56, 46};
constexpr SDL_Rect kNationPicture{498, 421, 56, 47};
constexpr SDL_Rect kNameClip{557, 373, 87, 15};
// One pixel less than the clip's width of 87, so a name cut to this measure also fits the clip.
constexpr std::int32_t kNameMaxWidth = 86;
constexpr std::int32_t kNamePixelSize = 7;

constexpr SDL_Rect kNoticeClip{505, 306, 180, 62};
constexpr SDL_Rect kNoticeBar{692, 304, 12, 68};
constexpr std::int32_t kNoticeLineHeight = 12;

constexpr std::int32_t kCountdownX = 133;
constexpr std::int32_t kCountdownY = 10;
constexpr std::int32_t kCountdownCellWidth = 35;
constexpr std::int32_t kCountdownCellHeight = 70;

constexpr SDL_Rect kGuiTextClip{213, 19, 221, 135};
constexpr std::int32_t kGuiTextRight = 429;
constexpr std::int32_t kGuiTextTop = 20;
constexpr std::int32_t kBitmapLineHeight = 13;

constexpr std::int32_t kLogicalHeight = 480;
constexpr std::int32_t kBitmapCellHeight = 16;

// Frames of the image sets this frame draws.
constexpr std::uint64_t kVitaBarFrame = 0;
constexpr std::uint64_t kMagicBarFrame = 1;
constexpr std::uint64_t kBarTroughFrame = 2;
constexpr std::uint64_t kNoticeBarFrame = 33;
constexpr std::uint64_t kNoticeThumbFrame = 25;
constexpr std::uint64_t kNoticeThumbDragFrame = 29;
constexpr std::uint64_t kMinimapButtonFrame = 12;
constexpr std::uint64_t kIndicatorFrame = 1;  // PARCEL and MAIL
constexpr int kRowButtonCount = 8;

// Where and how a number is drawn. `right` is the x just past the last digit, so a longer number
// grows to the left. `style`, 0 to 2, picks one of the sets of ten digits in the font file.
struct DigitNumber {
    std::uint32_t style;
    std::int32_t right;
    std::int32_t y;
};

constexpr DigitNumber kLevelNumber{2, 689, 376};
constexpr DigitNumber kAttribute2Number{1, 598, 391};
constexpr DigitNumber kAttribute3Number{1, 689, 391};
constexpr DigitNumber kAttribute4Number{1, 641, 391};
constexpr DigitNumber kVitaNumber{0, 689, 403};
constexpr DigitNumber kMagicNumber{0, 689, 416};
constexpr DigitNumber kExpNumber{0, 689, 430};
constexpr DigitNumber kGoldNumber{2, 689, 443};
constexpr DigitNumber kPositionNumber{2, 689, 456};

void ClipTo(SDL_Renderer* renderer, const SDL_Rect& rect) {
    SDL_RenderSetClipRect(renderer, &rect);
}

void ClipOff(SDL_Renderer* renderer) {
    SDL_RenderSetClipRect(renderer, nullptr);
}

std::uint32_t OpaqueInterfaceColour(const UiState& ui, std::size_t index) {
    // Sets the alpha byte whatever the table holds there. The index is not checked, so it must lie
    // inside the table.
    return ui.interface_colours[index] | 0xFF000000u;
}

// An image at its own size centred in a square box whose left and top are given.
void DrawCentredInBox(UiState& ui, SDL_Renderer* renderer, std::string_view set, std::int32_t left, std::int32_t top,
                      std::int32_t side) {
    SDL_Texture* texture = GetInterfaceImageTexture(ui, renderer, set, kIndicatorFrame);
    int w = 0;
    int h = 0;
    // SDL_QueryTexture returns 0 on success, so any other value means that the size is unknown and
    // nothing is drawn.
    if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) return;
    // A picture 15 wide in a box of 19 starts 2 pixels in. One larger than the box gets a negative
    // margin and sticks out on both sides.
    const SDL_Rect place{left + (side - w) / 2, top + (side - h) / 2, w, h};
    if (!IsCopyHidden(renderer, place)) SDL_RenderCopy(renderer, texture, nullptr, &place);
}

void DrawNumber(UiState& ui, SDL_Renderer* renderer, std::uint64_t value, const DigitNumber& number) {
    DrawDigitText(ui, renderer, std::to_string(value), number.right, number.y, number.style);
}

void DrawStatusBar(UiState& ui, SDL_Renderer* renderer, double ratio, std::uint64_t frame, std::int32_t y) {
    StatusBarCrop crop;
    // Without a crop there is nothing to fill, and the trough drawn earlier stays bare.
    if (!GetStatusBarCrop(ratio, y, crop) || IsCopyHidden(renderer, crop.destination)) return;
    SDL_Texture* bar = GetInterfaceImageTexture(ui, renderer, "BAR", frame);
    if (bar != nullptr) SDL_RenderCopy(renderer, bar, &crop.source, &crop.destination);
}

// The longest start of the name, in whole characters, that measures at most 86 pixels.
std::string_view FitPlayerName(UiState& ui, std::string_view name) {
    // Size and weight must be the same as in the DrawUiText call for the name, or the measured
    // width would not be the drawn one.
    return FitUiText(ui, name, kNamePixelSize, true, kNameMaxWidth);
}

void DrawStatusBlock(UiState& ui, SDL_Renderer* renderer) {
    // The block's background comes first because the pictures, bars and texts that follow all lie
    // on it.
    DrawInterfaceImage(ui, renderer, "USERSTAT", 0, kStatusBlock);
    DrawInterfaceImage(ui, renderer, "TOTEM", ui.totem, kTotemPicture);
    DrawInterfaceImage(ui, renderer, "NATION", ui.nation, kNationPicture);
    DrawInterfaceImage(ui, renderer, "BAR", kBarTroughFrame, {605, kVitaBarY, kStatusBarWidth, 10});
    DrawInterfaceImage(ui, renderer, "BAR", kBarTroughFrame, {605, kMagicBarY, kStatusBarWidth, 10});
    // The fills come after both troughs, since each one covers part of its trough.
    DrawStatusBar(ui, renderer, ui.vita_ratio, kVitaBarFrame, kVitaBarY);
    DrawStatusBar(ui, renderer, ui.magic_ratio, kMagicBarFrame, kMagicBarY);

    ClipTo(renderer, kNameClip);
    DrawUiText(ui, renderer, FitPlayerName(ui, ui.player_name), kNameClip.x, kNameClip.y, kHudTextColour, false,
               kNamePixelSize, true);
    // The name's clip ends at x 644 and the label below starts at 646, so it would not show with
    // the clip still on.
    ClipOff(renderer);
    DrawBitmapText(ui, renderer, "Lv", 646, 373, kHudTextColour, true);

    DrawNumber(ui, renderer, ui.level, kLevelNumber);
    DrawNumber(ui, renderer, ui.attribute_2, kAttribute2Number);
    DrawNumber(ui, renderer, ui.attribute_3, kAttribute3Number);
    DrawNumber(ui, renderer, ui.attribute_4, kAttribute4Number);
    DrawNumber(ui, renderer, ui.vita, kVitaNumber);
    DrawNumber(ui, renderer, ui.magic, kMagicNumber);
    DrawNumber(ui, renderer, ui.exp, kExpNumber);
    DrawNumber(ui, renderer, ui.gold, kGoldNumber);
    // The position is a text, not a single number; a character in it that is not a digit leaves an
    // empty cell.
    DrawDigitText(ui, renderer, FormatHudPosition(ui.player_x, ui.player_y), kPositionNumber.right, kPositionNumber.y,
                  kPositionNumber.style);
}

void DrawNoticeLog(UiState& ui, SDL_Renderer* renderer) {
    ClipTo(renderer, kNoticeClip);
    const std::uint64_t top = GetNoticeLogTopLine(ui);
    const std::uint32_t colour = OpaqueInterfaceColour(ui, kNoticeColourIndex);
    // Testing the sum against the log's size stops the loop early when fewer lines are left, and
    // at once when the log is empty.
    for (std::uint64_t i = 0; i < kLogVisibleLines && top + i < ui.notice_log.size(); ++i) {
        DrawUiText(ui, renderer, ui.notice_log[top + i], kNoticeClip.x, 307 + kNoticeLineHeight * static_cast<int>(i),
                   colour, false, kNoticePixelSize, kNoticeRegular);
    }
    // The bar and its thumb lie to the right of the text clip, which ends at x 685, so clipping
    // has to go first.
    ClipOff(renderer);
    DrawInterfaceImage(ui, renderer, "SCRL001", kNoticeBarFrame, kNoticeBar);
    DrawInterfaceImage(ui, renderer, "SCRL001", ui.notice_log_drag ? kNoticeThumbDragFrame : kNoticeThumbFrame,
                       GetNoticeLogThumbRect(ui));
}

void DrawIndicatorRow(UiState& ui, SDL_Renderer* renderer) {
    DrawInterfaceImage(ui, renderer, "TIME", 0, {14, 374, 29, 12});
    const bool parcel = HasParcelWaiting(ui);
    if (parcel) DrawCentredInBox(ui, renderer, "PARCEL", 45, 371, 19);
    // Mail moves right to 56 when a parcel is shown. The parcel's box reaches to 63, so the two
    // overlap and the mail picture, drawn later, lies on top.
    if (HasUnreadMail(ui)) DrawCentredInBox(ui, renderer, "MAIL", parcel ? 56 : 45, 371, 18);
    DrawInterfaceImage(ui, renderer, "ICONS", kMinimapButtonFrame, {306, 374, 19, 14});
    for (int j = 0; j < kRowButtonCount; ++j) {
        // One button every 20 pixels, the last at 326 + 7 * 20 = 466. The minimap button at 306
        // continues the same spacing to the left.
        DrawInterfaceImage(ui, renderer, "ICONS", static_cast<std::uint64_t>(j), {326 + 20 * j, 374, 19, 14});
    }
}

void DrawRefreshVeil(UiState& ui, SDL_Renderer* renderer, std::uint64_t now) {
    if (!ui.veil_active) return;
    // The end is tested before the renderer, so the veil runs out on time even when nothing can be
    // drawn. A time equal to `veil_end` already counts as over.
    if (now >= ui.veil_end) {
        ui.veil_start = 0;
        ui.veil_end = 0;
        ui.veil_active = false;
        return;
    }
    if (renderer == nullptr) return;
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    FillRect(renderer, kMapViewRect, kVeilColour);
    // Blending is switched off again so that later fills are written as they are, without mixing
    // in their alpha.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void DrawItemTooltip(UiState& ui, SDL_Renderer* renderer) {
    ItemTooltipLayout layout;
    if (!LayoutItemTooltip(ui, layout)) return;
    const SDL_Rect& box = layout.box;
    // DrawGameInterface empties this list at the start of each frame, so the box stays listed only
    // for frames in which a tooltip is laid out.
    ui.glyph_cache.occluders.push_back(box);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    // An opaque fill comes first and the translucent one is blended onto it, so the box has the
    // same colour whatever the scene beneath it looks like.
    FillRect(renderer, box, {10, 17, 94, 255});
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    FillRect(renderer, box, {26, 45, 174, 218});
    OutlineRect(renderer, box, {3, 7, 66, 255});
    // One pixel further in on each side, hence two less in width and height.
    OutlineRect(renderer, {box.x + 1, box.y + 1, box.w - 2, box.h - 2}, {74, 94, 224, 255});
    ClipTo(renderer, {box.x + 5, box.y + 4, box.w - 10, box.h - 7});
    for (std::size_t k = 0; k < layout.lines.size(); ++k) {
        // Worked out in 64 bits so that a very long list of lines cannot overflow; the two tests
        // below leave only values that fit the later cast.
        const std::int64_t y = std::int64_t{box.y} + 4 + std::int64_t{kBitmapLineHeight} * static_cast<std::int64_t>(k);
        // Lines only go downwards, so after the first one below the frame the rest can be dropped.
        // A line above the frame is merely skipped, because later ones may still come into view.
        if (y >= kLogicalHeight) break;
        if (y + kBitmapCellHeight < 0) continue;  // above the frame: nothing of it would show
        DrawBitmapText(ui, renderer, layout.lines[k], box.x + 6, static_cast<std::int32_t>(y), kTooltipTextColour,
                       true);
    }
    ClipOff(renderer);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

// One digit cell of the font file as a 9x11 picture: index 0 transparent, any other the interface colour, opaque.
ArgbImage DecodeDigitCell(const UiState& ui, std::size_t cell) {
    ArgbImage picture;
    picture.width = kDigitWidth;
    picture.height = kDigitHeight;
    picture.pixels.resize(static_cast<std::size_t>(kDigitWidth) * kDigitHeight);
    // Cells follow one another with one byte per pixel, so cell 12 starts at byte 12 * 99 = 1188.
    // The caller has to make sure that the file holds the whole cell.
    const std::size_t start = cell * picture.pixels.size();
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
        const std::uint8_t index = ui.digit_font_file[start + i];
        // The pixel keeps the 0 that resize gave it, which is fully transparent.
        if (index == 0) continue;
        const std::uint32_t rgba = ui.interface_colours[index];  // red in the low byte
        // Swaps red and blue, since the picture wants red in bits 16 to 23: 0x00112233 becomes
        // 0xFF332211.
        picture.pixels[i] = 0xFF000000u | (rgba & 0xFFu) << 16 | (rgba & 0xFF00u) | (rgba >> 16 & 0xFFu);
    }
    return picture;
}

}  // namespace

// Decodes a digit on its first use and afterwards returns the kept texture. Null means no
// renderer, a style or digit out of range, a font file too short for the cell, or a texture that
// could not be made.
SDL_Texture* GetDigitGlyphTexture(UiState& ui, SDL_Renderer* renderer, std::uint32_t style, std::uint32_t digit) {
    if (renderer == nullptr || style > 2 || digit > 9) return nullptr;
    // Each style has ten cells in a row: digit 3 in style 1 is cell 13, and the last possible cell
    // is 29.
    const std::size_t cell = digit + 10 * std::size_t{style};
    const std::size_t cell_bytes = static_cast<std::size_t>(kDigitWidth) * kDigitHeight;
    if (ui.digit_font_file.size() < (cell + 1) * cell_bytes) return nullptr;
    if (ui.digit_textures[cell] != nullptr) return ui.digit_textures[cell];
    // The texture is kept by cell alone and so retains the colours it was decoded with. A failed
    // creation leaves the entry null, and the next call tries again.
    ui.digit_textures[cell] = CreateArgbTexture(renderer, DecodeDigitCell(ui, cell));
    return ui.digit_textures[cell];
}

void DrawDigitText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t right, std::int32_t y,
                   std::uint32_t style) {
    // The text is laid out from its left end so that its last cell ends at `right`: three digits
    // of 9 pixels ending at 689 start at 662.
    std::int64_t x = std::int64_t{right} - std::int64_t{kDigitWidth} * static_cast<std::int64_t>(text.size());
    for (const char byte : text) {
        // The range test protects the narrowing of x to 32 bits further down.
        if (byte >= '0' && byte <= '9' && x >= INT32_MIN && x <= INT32_MAX) {
            if (SDL_Texture* glyph =
                    GetDigitGlyphTexture(ui, renderer, style, static_cast<std::uint32_t>(byte - '0'))) {
                const SDL_Rect place{static_cast<std::int32_t>(x), y, kDigitWidth, kDigitHeight};
                if (!IsCopyHidden(renderer, place)) SDL_RenderCopy(renderer, glyph, nullptr, &place);
            }
        }
        // Moves on for skipped characters as well, so the digits after them keep their places.
        x += kDigitWidth;
    }
}

void DrawHudCountdown(UiState& ui, SDL_Renderer* renderer, std::uint64_t now) {
    // Unlike the veil, the countdown is not brought up to date without a renderer, since this
    // return comes before UpdateHudCountdown.
    if (renderer == nullptr) return;
    CountdownGlyphs glyphs;
    if (!UpdateHudCountdown(ui, now, glyphs)) return;
    for (std::size_t k = 0; k < glyphs.count; ++k) {
        SDL_Texture* texture = GetInterfaceImageTexture(ui, renderer, "NUMBER", glyphs.frames[k]);
        int w = 0;
        int h = 0;
        if (texture == nullptr || SDL_QueryTexture(texture, nullptr, nullptr, &w, &h) != 0 || w <= 0 || h <= 0) {
            // Only this cell stays empty; the later digits are placed by their index and do not
            // move up.
            continue;
        }
        // Each picture is centred in its 35 by 70 cell: the third digit with a width of 25 lands
        // at 133 + 70 + 5 = 208.
        const SDL_Rect place{kCountdownX + kCountdownCellWidth * static_cast<int>(k) + (kCountdownCellWidth - w) / 2,
                             kCountdownY + (kCountdownCellHeight - h) / 2, w, h};
        SDL_RenderCopy(renderer, texture, nullptr, &place);
    }
}

void DrawGuiTextPanel(UiState& ui, SDL_Renderer* renderer) {
    if (renderer == nullptr || ui.gui_text.empty() || !IsCustomOptionOn(ui, kShowGuiText)) return;
    const std::vector<std::string> lines = WrapGuiText(ui, ui.gui_text);
    ClipTo(renderer, kGuiTextClip);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawBitmapText(ui, renderer, lines[i], kGuiTextRight - MeasureBitmapText(ui, lines[i]),
                       kGuiTextTop + kBitmapLineHeight * static_cast<int>(i), kGuiTextColour, true);
    }
    ClipOff(renderer);
}

void DrawMapNameBanner(UiState& ui, SDL_Renderer* renderer) {
    const std::int32_t width = MeasureBitmapText(ui, ui.map_name);
    // The title is the server's text: one wider than the map view starts at its left edge and is cut at its right,
    // instead of running over the frame and the side panel.
    ClipTo(renderer, {kMapViewRect.x, 0, kMapViewRect.w, kMapViewRect.y + kMapViewRect.h});
    // Centred on x 248, so a title 100 pixels wide starts at 198.
    DrawBitmapText(ui, renderer, ui.map_name, std::max(248 - width / 2, kMapViewRect.x), 0, kHudTextColour, true);
    ClipOff(renderer);
}

void DrawCursor(UiState& ui, SDL_Renderer* renderer, std::int32_t x, std::int32_t y, std::uint64_t tick) {
    std::uint64_t frame = 0;
    // Without a frame for this tick no cursor is drawn at all.
    if (!GetCursorFrame(ui, tick, frame)) return;
    DrawInterfaceImage(ui, renderer, "CURSOR01", frame, GetCursorRect(ui, x, y));
}

void DrawCursorScaled(UiState& ui, SDL_Renderer* renderer, std::int32_t x, std::int32_t y, std::uint64_t tick,
                      float scale, float offset_x, float offset_y) {
    std::uint64_t frame = 0;
    if (!GetCursorFrame(ui, tick, frame)) return;
    // The frame is chosen as in DrawCursor; only the rectangle differs, as it takes the scale and
    // the offsets into account.
    DrawInterfaceImage(ui, renderer, "CURSOR01", frame, GetScaledCursorRect(ui, x, y, scale, offset_x, offset_y));
}

void DrawGameInterface(UiState& ui, SDL_Renderer* renderer, WorldState& world) {
    // Read once, so that the veil, the side panel and the countdown all work with the same time
    // within a frame.
    const std::uint64_t now = GetUiTicks();
    // Both lists are emptied before any step runs, because they hold entries for one frame only.
    // This also happens without a renderer.
    ui.glyph_cache.queued_texts.clear();
    ui.glyph_cache.occluders.clear();
    // Called before the renderer test so that the veil can end without one, and before the other
    // steps so that it tints none of them.
    DrawRefreshVeil(ui, renderer, now);
    if (renderer == nullptr) return;
    DrawSidePanel(ui, renderer, world, now);
    DrawStatusBlock(ui, renderer);
    DrawNoticeLog(ui, renderer);
    DrawIndicatorRow(ui, renderer);
    DrawMapNameBanner(ui, renderer);
    DrawHudCountdown(ui, renderer, now);
    DrawGuiTextPanel(ui, renderer);
    DrawChatLogLines(ui, renderer);
    // From here on come the parts that may cover the panels and the chat: the minimap first, then
    // the dialog over it, and the tooltip over both.
    DrawMinimapWindow(ui, renderer, world);
    DrawActiveDialog(ui, renderer, world);
    DrawItemTooltip(ui, renderer);
    DrawCommandLine(ui, renderer);
    ClipOff(renderer);
    // Drawn last and with clipping off, so that it lies over everything else in the interface and
    // is not cut.
    DrawReconnectPrompt(ui, renderer);
}
