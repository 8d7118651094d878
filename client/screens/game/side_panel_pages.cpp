/*
 * Draws the side panel in layers: the page's background picture, its contents, then the page
 * buttons on top. The mode in the UI state selects the page, and the character pages show either
 * the player's own fields or those of the viewed profile. Drawing is not free of effects: scroll
 * positions beyond the end of their text are pulled back and stored, and the own duration text is
 * rebuilt. Helpers that set a clip take it off again before returning, so each starts with the
 * whole frame open.
 */
#include "client/screens/game/side_panel_pages.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "client/render/characters/classic_character.h"
#include "client/render/text/bitmap_text.h"
#include "client/render/text/hd_text_pass.h"
#include "client/render/text/text_draw.h"
#include "client/render/text/text_measure.h"
#include "client/render/textures/interface_images.h"
#include "client/screens/game/side_panel_contents.h"
#include "client/session/world/look_overrides.h"
#include "client/ui/panel/character_text_boxes.h"
#include "client/ui/panel/side_panel_texts.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::int32_t kPageTextPixelSize = 7;
constexpr std::int32_t kHeaderHeight = 16;
constexpr std::int32_t kPageBitmapLineHeight = 12;

// Indexed by the numeric value of the side panel mode, so the order must follow that enumeration.
constexpr std::array<std::string_view, 6> kPagePictures{"ITEMINV", "SPELLINV", "SELFLOOK",
                                                        "PFLOOK",  "SELFLOK2", "SELFLOK3"};

// Equipments page.
constexpr SDL_Rect kExchangeButton{647, 120, 26, 26};
constexpr SDL_Rect kInviteButton{647, 151, 26, 26};
constexpr SDL_Rect kEquipmentPictureClip{546, 98, 96, 106};
// The centre of both picture clips (546 + 96 / 2 and 567 + 54 / 2), which is why the Equipments
// and Profile pages can share it.
constexpr std::int32_t kEquipmentPictureX = 594;
constexpr std::int32_t kEquipmentPictureY = 184;
constexpr SDL_Rect kEquipmentTextClip{515, 204, 143, 68};
constexpr std::int32_t kPageNameX = 594;
constexpr std::int32_t kPageNameWidth = 78;
constexpr std::int32_t kHeaderY = 103;

// Profile page.
constexpr SDL_Rect kProfilePictureClip{567, 54, 54, 52};
constexpr std::int32_t kProfilePictureY = 105;
constexpr SDL_Rect kProfileTextClip{514, 157, 145, 99};
// Eight lines of 12 pixels take 96 of the clip's 99 pixels.
constexpr std::size_t kProfileTextLines = 8;

// Character's Status page.
constexpr SDL_Rect kStatusTextClip{515, 50, 141, 92};
constexpr std::int32_t kStatusLineTop = 63;
constexpr std::int32_t kStatusLineHeight = 13;
// Six lines of 13 pixels from y 63 end at 141, just inside the clip, which ends at 142.
constexpr std::size_t kStatusScrolledShown = 6;
constexpr std::int32_t kStatusValueRight = 664;
constexpr std::int32_t kStatusValueTop = 158;
constexpr std::int32_t kStatusValueStep = 18;

// Legends page.
constexpr SDL_Rect kLegendClip{516, 52, 139, 202};
constexpr std::int32_t kLegendTextX = 516;
constexpr std::int32_t kLegendSymbolTextX = 532;
constexpr std::int32_t kLegendTop = 52;
constexpr std::int32_t kLegendLineHeight = 12;
// 112 x 256, on the scale of the weighted sum in IsLightColour.
constexpr std::int32_t kLightColourThreshold = 28672;

// Scroll bar thumbs of SCRL001.
constexpr std::uint64_t kPageThumbFrame = 8;
constexpr std::uint64_t kThumbDragFrame = 9;

constexpr std::int32_t kPageButtonWidth = 22;
constexpr std::int32_t kPageButtonHeight = 18;

void ClipPageTo(SDL_Renderer* renderer, const SDL_Rect& rect) {
    SDL_RenderSetClipRect(renderer, &rect);
}

void ClipPageOff(SDL_Renderer* renderer) {
    SDL_RenderSetClipRect(renderer, nullptr);
}

// Limits a scroll position to the last one that still fills the box and stores it, so a text that
// became shorter does not leave the view past its end. For 20 lines with 16 shown the highest top
// is 4; with 16 lines or fewer it is 0, and the comparison keeps the unsigned subtraction from
// wrapping.
std::uint64_t ClampTop(std::uint64_t& top, std::size_t lines, std::size_t shown) {
    top = std::min<std::uint64_t>(top, lines > shown ? lines - shown : 0);
    return top;
}

void DrawPageButton(UiState& ui, SDL_Renderer* renderer, std::uint64_t frame, std::int32_t x, std::int32_t y,
                    std::int32_t width = kPageButtonWidth) {
    DrawInterfaceImage(ui, renderer, "SPELLBUT", frame, {x, y, width, kPageButtonHeight});
}

// The other player's character as the profile shows it, standing and facing down at (x, y).
void DrawProfileCharacter(UiState& ui, SDL_Renderer* renderer, WorldState& world, std::int32_t y) {
    // Built from the preview fields of the UI state, so the character can be shown without being
    // on the map.
    ClassicCharacter c;
    c.armour_look = ui.preview_armour;
    c.armour_colour = ui.preview_armour_dye;
    c.face = ui.preview_look_3;
    c.hair_colour = static_cast<std::int32_t>(ui.preview_look_4);
    c.state = ui.preview_look_5;
    c.weapon = static_cast<std::uint16_t>(ui.preview_look_6);
    c.weapon_colour = static_cast<std::int32_t>(ui.preview_look_7);
    c.shield = ui.preview_look_8;
    c.shield_colour = static_cast<std::int32_t>(ui.preview_look_9);
    c.x = kEquipmentPictureX;
    c.y = y;
    c.direction = 2;
    c.walk_step = 0;
    // Crown, salon and mantle looks are not among the preview fields; they are looked up in the
    // world by the profile's player id.
    std::tie(c.crown, c.crown_colour) = GetCrownLook(world, ui.profile_player_id);
    std::tie(c.salon_face, c.salon_hair) = GetSalonLook(world, ui.profile_player_id);
    std::tie(c.mantle, c.mantle_colour) = GetMantleLook(world, ui.profile_player_id);
    DrawClassicCharacter(world, renderer, c);
}

void DrawEquipmentTextBox(UiState& ui, SDL_Renderer* renderer) {
    const std::vector<std::string> lines = BuildEquipmentTextLines(ui);
    // Without lines neither text nor thumb is drawn.
    if (lines.empty()) return;
    ClipPageTo(renderer, kEquipmentTextClip);
    const std::uint64_t top = ClampTop(ui.equipment_text_top_line, lines.size(), kEquipmentTextLines);
    for (std::uint64_t i = 0; i < kEquipmentTextLines && top + i < lines.size(); ++i) {
        DrawBitmapText(ui, renderer, lines[top + i], kEquipmentTextClip.x,
                       kEquipmentTextClip.y + kPageBitmapLineHeight * static_cast<std::int32_t>(i), kBlack, false);
    }
    // The clip comes off before the thumb, which would otherwise be cut to the text box. The
    // thumb's place is asked for only now, after the scroll position was limited above.
    ClipPageOff(renderer);
    DrawInterfaceImage(ui, renderer, "SCRL001", ui.equipment_text_drag ? kThumbDragFrame : kPageThumbFrame,
                       GetEquipmentTextThumbRect(ui));
}

// Draws the character first and the icons over it, then the header fields and the text box.
void DrawEquipmentsPage(UiState& ui, SDL_Renderer* renderer, WorldState& world, std::uint64_t now) {
    const bool other = ui.profile_is_other;
    ClipPageTo(renderer, kEquipmentPictureClip);
    if (other) {
        DrawProfileCharacter(ui, renderer, world, kEquipmentPictureY);
    } else {
        DrawOwnClassicCharacter(world, renderer, kEquipmentPictureX, kEquipmentPictureY, 2, 0);
    }
    // Needed before the icons: two of them are anchored at x 498 + 34 = 532, left of the picture
    // clip that starts at 546.
    ClipPageOff(renderer);
    if (!AreSidePanelIconsHd(ui)) DrawEquipmentIcons(ui, renderer, kSidePanelRect, 1.0f, 0.0f, 0.0f);
    // Only the own character has this text. It is rebuilt ahead of the text box, whose lines are
    // made from the UI state at the end of this function.
    if (!other) RebuildDurationText(ui, now);

    // The three upper boxes and the name box end at the same edge, 557 + 115 = 594 + 78 = 672, so
    // their right-aligned texts line up; the class box ends at 592, left of the name.
    DrawHeaderText(ui, renderer, 557, 50, 115, other ? ui.profile_clan : ui.own_clan);
    DrawHeaderText(ui, renderer, 557, 67, 115, other ? ui.profile_line_2 : ui.own_line_2);
    DrawHeaderText(ui, renderer, 557, 84, 115, other ? ui.profile_title : ui.own_title);
    DrawHeaderText(ui, renderer, 515, kHeaderY, 77, other ? ui.profile_class : ui.own_class);
    DrawHeaderText(ui, renderer, kPageNameX, kHeaderY, kPageNameWidth, other ? ui.profile_name : ui.player_name);
    DrawEquipmentTextBox(ui, renderer);
}

void DrawProfilePage(UiState& ui, SDL_Renderer* renderer, WorldState& world) {
    ClipPageTo(renderer, kProfilePictureClip);
    DrawProfileCharacter(ui, renderer, world, kProfilePictureY);
    ClipPageOff(renderer);
    // The wrapping gets the limit of eight lines, and the loop below relies on it, having no limit
    // of its own.
    const std::vector<std::string> lines = WrapProfileText(ui, ui.profile_text, kProfileTextLines);
    ClipPageTo(renderer, kProfileTextClip);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawBitmapText(ui, renderer, lines[i], kProfileTextClip.x,
                       kProfileTextClip.y + kPageBitmapLineHeight * static_cast<std::int32_t>(i), kBlack, false);
    }
    ClipPageOff(renderer);
}

// Starts the text its own width left of x 664, so numbers of different length end in the same
// column. Row 0 is at y 158 and row 5 at y 248.
void DrawRightAlignedValue(UiState& ui, SDL_Renderer* renderer, const std::string& text, std::int32_t row) {
    DrawBitmapText(ui, renderer, text, kStatusValueRight - MeasureBitmapText(ui, text),
                   kStatusValueTop + kStatusValueStep * row, kBlack, false);
}

void DrawStatusPage(UiState& ui, SDL_Renderer* renderer) {
    const std::vector<std::string_view> lines = SplitStatusTextLines(ui);
    ClipPageTo(renderer, kStatusTextClip);
    const std::uint64_t top = ClampTop(ui.status_text_top_line, lines.size(), kStatusTextScrolledLines);
    if (!lines.empty()) DrawBitmapText(ui, renderer, lines[0], kStatusTextClip.x, kStatusTextClip.y, kBlack, false);
    for (std::uint64_t i = 0; i < kStatusScrolledShown && top + 1 + i < lines.size(); ++i) {
        DrawBitmapText(ui, renderer, lines[top + 1 + i], kStatusTextClip.x,
                       kStatusLineTop + kStatusLineHeight * static_cast<std::int32_t>(i), kBlack, false);
    }
    ClipPageOff(renderer);
    // The thumb appears only when there is something to scroll.
    if (lines.size() > kStatusTextScrolledLines) {
        DrawInterfaceImage(ui, renderer, "SCRL001", kPageThumbFrame, GetStatusTextThumbRect(ui));
    }
    // The order is the order of the rows from top to bottom.
    const std::array<std::string, 6> values{std::to_string(ui.vita),           std::to_string(ui.magic),
                                            std::to_string(ui.status_value_1), std::to_string(ui.status_value_2),
                                            std::to_string(ui.status_value_3), std::to_string(ui.status_value_4)};
    for (std::size_t i = 0; i < values.size(); ++i) {
        DrawRightAlignedValue(ui, renderer, values[i], static_cast<std::int32_t>(i));
    }
}

// Weighs the channels by their share in brightness; the weights add up to 256, so a grey of 112
// gives exactly the threshold and counts as light, while 111 does not. Full green (38250) is
// light, full red (19635) and full blue (7395) are dark. Alpha is ignored.
bool IsLightColour(std::uint32_t rgba) {
    const std::uint32_t r = rgba & 0xFFu;
    const std::uint32_t g = rgba >> 8 & 0xFFu;
    const std::uint32_t b = rgba >> 16 & 0xFFu;
    return 77 * r + 150 * g + 29 * b >= kLightColourThreshold;
}

void DrawLegendsPage(UiState& ui, SDL_Renderer* renderer) {
    const std::vector<LegendLine>& lines = BuildLegendLines(ui);
    // The limited position is stored, and the thumb below is placed after that.
    const std::uint64_t top = ClampTop(ui.legend_top_line, lines.size(), kLegendLines);
    ClipPageTo(renderer, kLegendClip);
    for (std::uint64_t i = 0; i < kLegendLines && top + i < lines.size(); ++i) {
        const LegendLine& line = lines[top + i];
        const auto row = static_cast<std::int32_t>(i);
        // Only an entry's first line has a symbol and starts its text 16 pixels further right;
        // continuation lines begin at the left edge, under the symbol.
        if (line.first_line) DrawLegendSymbol(ui, renderer, line.symbol, row, 1.0f, 0.0f, 0.0f);
        // Forces full opacity, whatever alpha the colour table holds.
        const std::uint32_t colour = ui.interface_colours[line.colour_index] | 0xFF000000u;
        DrawUiText(ui, renderer, line.text, line.first_line ? kLegendSymbolTextX : kLegendTextX,
                   kLegendTop + kLegendLineHeight * row, colour, IsLightColour(colour), kPageTextPixelSize, true);
    }
    ClipPageOff(renderer);
    DrawInterfaceImage(ui, renderer, "SCRL001", ui.legend_drag ? kThumbDragFrame : kPageThumbFrame,
                       GetLegendThumbRect(ui));
}

// Chooses button frames by state, so a button changes its picture at the ends of the page range
// rather than vanishing. On the only spell page (page 0 of 1) the frames are 6 and 7; with more
// pages after it the right one is 5.
void DrawPageButtons(UiState& ui, SDL_Renderer* renderer) {
    const SidePanelMode mode = ui.side_panel_mode;
    if (IsCharacterPageShown(ui)) {
        DrawPageButton(ui, renderer, mode == SidePanelMode::Equipments ? 2 : 0, 532, 268);
        DrawPageButton(ui, renderer, mode == SidePanelMode::Legends ? 3 : 1, 635, 268);
    } else if (mode == SidePanelMode::Spells) {
        DrawPageButton(ui, renderer, ui.spell_page != 0 ? 4 : 6, 512, 235);
        DrawPageButton(ui, renderer, ui.spell_page + 1 < ui.spell_page_count ? 5 : 7, 655, 235);
    } else if (mode == SidePanelMode::Items) {
        DrawPageButton(ui, renderer, ui.item_page == 0 ? 12 : 8, 557, 273);
        // The middle button depends on the view: 8 pixels wide at x 602 in the icon grid, else the
        // full 22 pixels at x 579. Both fit between the neighbours, which end at 579 and begin at
        // 610.
        if (ui.item_icon_view) {
            DrawPageButton(ui, renderer, 14, 602, 273, 8);
        } else {
            DrawPageButton(ui, renderer, 13, 579, 273);
        }
        DrawPageButton(ui, renderer, ui.item_page + 1 < ui.item_page_count ? 11 : 15, 610, 273);
    }
}

}  // namespace

void DrawHeaderText(UiState& ui, SDL_Renderer* renderer, std::int32_t x, std::int32_t y, std::int32_t width,
                    std::string_view text) {
    if (text.empty()) return;
    // Fitted to one pixel less than the box because one is added to the measured width below. The
    // text therefore never starts left of x and leaves the last column free: 40 measured pixels in
    // the box at 557 with width 115 start at 557 + 115 - 41 = 631.
    const std::string_view fitted = FitUiText(ui, text, kPageTextPixelSize, true, width - 1);
    const SDL_Rect box{x, y, width, kHeaderHeight};
    ClipPageTo(renderer, box);
    const std::int32_t w = fitted.empty() ? 0 : MeasureUiText(ui, fitted, kPageTextPixelSize, true) + 1;
    DrawUiText(ui, renderer, fitted, x + width - w, y, kBlack, false, kPageTextPixelSize, true);
    ClipPageOff(renderer);
}

void DrawSidePanel(UiState& ui, SDL_Renderer* renderer, WorldState& world, std::uint64_t now) {
    if (renderer == nullptr) return;
    const auto mode = static_cast<std::size_t>(ui.side_panel_mode);
    // A mode beyond the table gets no background instead of reading past the array.
    if (mode < kPagePictures.size()) DrawInterfaceImage(ui, renderer, kPagePictures[mode], 0, kSidePanelRect);
    const bool other = ui.profile_is_other;
    switch (ui.side_panel_mode) {
        case SidePanelMode::Items:
            DrawItemsPage(ui, renderer, kSidePanelRect);
            break;
        case SidePanelMode::Spells:
            DrawSpellsPage(ui, renderer, kSidePanelRect);
            break;
        case SidePanelMode::Equipments:
            // Frames 0 and 1 show the buttons as available, 3 and 4 as unavailable, for whichever
            // character is displayed.
            DrawInterfaceImage(ui, renderer, "LOOKBTN", (other ? ui.profile_can_exchange : ui.own_can_exchange) ? 0 : 3,
                               kExchangeButton);
            DrawInterfaceImage(ui, renderer, "LOOKBTN", (other ? ui.profile_can_invite : ui.own_can_invite) ? 1 : 4,
                               kInviteButton);
            DrawEquipmentsPage(ui, renderer, world, now);
            break;
        case SidePanelMode::Profile:
            DrawProfilePage(ui, renderer, world);
            break;
        case SidePanelMode::CharacterStatus:
            DrawStatusPage(ui, renderer);
            break;
        case SidePanelMode::Legends:
            DrawLegendsPage(ui, renderer);
            break;
    }
    // Drawn last so that page contents cannot cover the buttons.
    DrawPageButtons(ui, renderer);
}
