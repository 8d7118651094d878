/*
 * Draws the online user list and handles presses and the wheel on it. The clicks and the drawing
 * work from one set of dialog-relative constants, and each column scrolls by its own entry in
 * user_list_column_top. That entry may lie beyond the column's maximum once the list gets shorter;
 * presses on names read it clamped, and the drawing stores the clamped value back. Sorting,
 * filtering, stepping a column and starting a whisper are passed on to the user list functions.
 */
#include "client/screens/dialogs/user_list_dialog.h"

#include <algorithm>
#include <optional>
#include <string>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/interface_images.h"
#include "client/render/textures/restore_clip_rect.h"
#include "client/screens/dialogs/dialog_pieces.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/double_click.h"
#include "client/ui/dialogs/user_list.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/world_texts.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

constexpr const char* kListImage = "USERLIST";
constexpr const char* kStarImage = "USERSTAR";
constexpr const char* kIconImage = "USERICON";

// Dialog-relative geometry; ranges include both ends.
constexpr std::int32_t kFirstColumnX = 36;
// Of each 113 pixel column, 0..93 takes presses on names and 98..110 presses on the bar; the
// pixels between and after them take none. The wheel uses the full step.
constexpr std::int32_t kColumnStep = 113;
constexpr std::int32_t kRowsTop = 102;
constexpr std::int32_t kUserRowHeight = 12;
// Fifteen rows of 12 pixels from 102 end at 281. The bars reach four pixels further.
constexpr std::int32_t kNameRowsBottom = 281;
constexpr std::int32_t kNameWidth = 94;  // x0 .. x0 + 93
constexpr std::int32_t kBarLeft = 98;    // x0 + 98 .. x0 + 110 takes presses
constexpr std::int32_t kBarPressWidth = 13;
constexpr std::int32_t kBarsBottom = 285;
constexpr std::int32_t kBarUpBelow = 116;
constexpr std::int32_t kBarDownFrom = 272;
// The thumb is 10 pixels high on a track of 156, so it can travel 146. The 121 is the track's top,
// 116, plus half a thumb, which centres the thumb on the pressed point.
constexpr std::int32_t kTrackOffset = 121;
constexpr std::int32_t kTrackTravel = 146;
constexpr std::int32_t kSortLeft = 500;
constexpr std::int32_t kSortRight = 581;
constexpr std::int32_t kFilterLeft = 190;
constexpr std::int32_t kFilterRight = 262;

constexpr SDL_Color kThumbOuter{250, 240, 214, 184};
constexpr SDL_Color kThumbInner{184, 190, 205, 144};
constexpr SDL_Color kTrackColour{184, 190, 205, 136};
constexpr SDL_Color kSortMarker{42, 25, 13, 255};
constexpr std::uint32_t kCountColour = 0xFF9ADEF4u;  // (244, 222, 154)
constexpr std::uint64_t kCloseFrame = 30;
constexpr std::uint64_t kNationWhenEmpty = 2;
constexpr const char* kNeutralNation = "Neutral";

bool In(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

std::int32_t ColumnX(std::size_t column) {
    return kFirstColumnX + kColumnStep * static_cast<std::int32_t>(column);
}

// The column whose span (x0 + offset .. x0 + offset + width - 1) holds x.
std::optional<std::size_t> ColumnAt(std::int32_t x, std::int32_t offset, std::int32_t width) {
    for (std::size_t column = 0; column < kUserListColumnCount; ++column) {
        const std::int32_t left = ColumnX(column) + offset;
        // The spans of different columns do not overlap while offset + width stays within the
        // column step, so the first match is the only one.
        if (In(x, left, left + width - 1)) return column;
    }
    return std::nullopt;
}

std::uint64_t VisibleTop(const UiState& ui, std::size_t column) {
    // Uses the top that the drawing would use, even before the next draw has stored it, so a press
    // is matched to the row on screen.
    return std::min(ui.user_list_column_top[column], GetUserListColumnScrollMax(ui, column));
}

// n * 146 / maximum or its reverse, rounded halves up (both are never negative).
std::uint64_t ScaleRounded(std::uint64_t value, std::uint64_t multiplier, std::uint64_t divisor) {
    // Adding half the divisor before an integer division rounds to nearest; doubling both sides
    // avoids halving an odd divisor. ScaleRounded(3, 146, 7) is 883 / 14 = 63, for 62.57. The
    // divisor must not be zero, which both callers see to.
    return (value * multiplier * 2 + divisor) / (divisor * 2);
}

bool ClickScrollBar(UiState& ui, std::size_t column, std::int32_t y) {
    if (y < kBarUpBelow) {
        ScrollUserListColumnBy(ui, column, -1);
    } else if (y >= kBarDownFrom) {
        ScrollUserListColumnBy(ui, column, 1);
    } else if (const std::uint64_t maximum = GetUserListColumnScrollMax(ui, column); maximum > 0) {
        // The clamp gives the first and last five pixels of the track to the two ends. With a
        // maximum of 10, a press at y = 194 is 73 along and sets the top to 5.
        const auto along = static_cast<std::uint64_t>(std::clamp(y - kTrackOffset, 0, kTrackTravel));
        ui.user_list_column_top[column] = ScaleRounded(along, maximum, kTrackTravel);
    }
    // The bar takes the press even when the column has nothing to scroll.
    return true;
}

bool ClickNameRow(UiState& ui, std::size_t column, std::int32_t y, std::int32_t clicks) {
    // The caller has checked that y is at or below the first row's top, so the difference is not
    // negative before the cast to unsigned.
    const std::uint64_t row = VisibleTop(ui, column) + static_cast<std::uint64_t>((y - kRowsTop) / kUserRowHeight);
    const std::span<const UserListEntry* const> entries = GetUserListColumn(ui, column);
    // Below the last name of a short column there is nothing to press, and the press is left
    // untaken.
    if (row >= entries.size()) return false;
    // CountPress runs on single presses too, because the second press is counted against what the
    // first one recorded.
    if (CountPress(ui, UserListPressTarget(ui, column, row), clicks) >= 2) BeginUserListWhisper(ui, entries[row]->name);
    return true;
}

std::string_view FilterNationName(const UiState& ui) {
    // Has to come before the modulo below, which would divide by zero for an empty list. The
    // modulo in turn keeps an index valid that was stored for a longer list.
    if (ui.user_list_filters.empty()) return GetNationName(kNationWhenEmpty);
    const std::uint8_t nation = ui.user_list_filters[ui.user_list_filter_index % ui.user_list_filters.size()];
    const std::string_view name = GetNationName(nation);
    return name.empty() ? std::string_view(kNeutralNation) : name;
}

// A frame drawn at its own size, centred in the box.
void DrawCentred(UiState& ui, SDL_Renderer* renderer, const char* set, std::uint64_t frame, const SDL_Rect& box) {
    SDL_Texture* texture = GetInterfaceImageTexture(ui, renderer, set, frame);
    if (texture == nullptr) return;
    int w = 0;
    int h = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &w, &h);
    // An image larger than the box gets a negative offset and sticks out equally on both sides: 20
    // pixels in a box of 12 start 4 to the left.
    const SDL_Rect place{box.x + (box.w - w) / 2, box.y + (box.h - h) / 2, w, h};
    SDL_RenderCopy(renderer, texture, nullptr, &place);
}

void DrawEntry(UiState& ui, SDL_Renderer* renderer, const UserListEntry& entry, std::int32_t x0, std::int32_t y0) {
    if (entry.star != 0) {
        // Star 1 is frame 0, and 4 and above share frame 3. Zero means no star and must not get
        // here, since the subtraction would go below zero.
        DrawCentred(ui, renderer, kStarImage, std::min<std::uint64_t>(entry.star - 1u, 3), {x0, y0 + 102, 12, 12});
    }
    if (In(entry.path, 1, 4) && In(entry.icon, 1, 4)) {
        // The frames are laid out as four icons for each path: path 2 with icon 3 is frame 4 + 3 -
        // 1 = 6. Both values are checked to be 1..4 first, so the frame stays within 0..15.
        DrawCentred(ui, renderer, kIconImage, (entry.path - 1u) * 4u + entry.icon - 1u, {x0 + 13, y0 + 101, 14, 14});
    }
    // Takes only the colour channels from the table and forces full opacity.
    const std::uint32_t colour = (ui.interface_colours[entry.colour] & 0x00FFFFFFu) | 0xFF000000u;
    const std::int32_t width = MeasureBitmapText(ui, entry.name);
    // Nothing below resets the clip; that is left to this object when it goes out of scope, so it
    // must exist before the new clip is set.
    RestoreClipRect restore(renderer);
    const SDL_Rect clip{x0 + 28, y0 + 102, 66, 12};
    SDL_RenderSetClipRect(renderer, &clip);
    // Names end at x0 + 90 whatever their width. One wider than 62 pixels starts left of the clip
    // and loses its beginning, not its end.
    DrawBitmapText(ui, renderer, entry.name, x0 + 90 - width, y0 + 100, colour, false);
}

void DrawColumnBar(SDL_Renderer* renderer, std::int32_t x0, std::int32_t y, std::uint64_t top, std::uint64_t maximum) {
    // A column that fits has no thumb: its whole track is filled instead. The return also keeps a
    // zero divisor away from ScaleRounded.
    if (maximum == 0) {
        FillRect(renderer, {x0 + 99, y + 116, 11, 156}, kTrackColour);
        return;
    }
    const auto m = static_cast<std::int32_t>(ScaleRounded(top, kTrackTravel, maximum));
    FillRect(renderer, {x0 + 99, y + 116 + m, 11, 10}, kThumbOuter);
    FillRect(renderer, {x0 + 100, y + 117 + m, 9, 8}, kThumbInner);
}

}  // namespace

bool ClickUserListDialog(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t clicks) {
    if (ui.dialog_kind != DialogKind::UserList) return false;
    const SDL_Rect dialog = GetDialogRect(ui);
    x -= dialog.x;
    y -= dialog.y;
    if (In(x, kSortLeft, kSortRight) && In(y, 34, 73)) {
        // The area holds two buttons of 20 pixels each, split at 54; the lower one sorts by name.
        SetUserListSortByName(ui, y >= 54);
        return true;
    }
    // Without filters the arrows take no press. The three pixels between the arrows belong to
    // neither.
    if (!ui.user_list_filters.empty() && In(x, kFilterLeft, kFilterRight) && (In(y, 303, 320) || In(y, 324, 341))) {
        StepUserListFilter(ui, y <= 320 ? -1 : 1);
        return true;
    }
    if (In(y, kRowsTop, kBarsBottom)) {
        if (const std::optional<std::size_t> column = ColumnAt(x, kBarLeft, kBarPressWidth)) {
            return ClickScrollBar(ui, *column, y);
        }
    }
    if (In(y, kRowsTop, kNameRowsBottom)) {
        if (const std::optional<std::size_t> column = ColumnAt(x, 0, kNameWidth)) {
            return ClickNameRow(ui, *column, y, clicks);
        }
    }
    return false;
}

bool ScrollUserListColumn(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t steps) {
    if (ui.dialog_kind != DialogKind::UserList || steps == 0) return false;
    const SDL_Rect dialog = GetDialogRect(ui);
    if (!In(y - dialog.y, kRowsTop, kBarsBottom)) return false;
    // The full column step is used as the width, so the wheel also works over the bar and the gaps
    // beside it.
    const std::optional<std::size_t> column = ColumnAt(x - dialog.x, 0, kColumnStep);
    if (!column) return false;
    // Wheel steps upwards are positive but lower the top row, hence the sign. Widening first keeps
    // the negation of the smallest 32-bit value from overflowing.
    ScrollUserListColumnBy(ui, *column, -static_cast<std::int64_t>(steps));
    return true;
}

void DrawUserListDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    DrawInterfaceImage(ui, renderer, kListImage, 0, dialog);
    std::array<std::size_t, kUserListColumnCount> counts{};
    for (std::size_t column = 0; column < kUserListColumnCount; ++column) {
        const std::int32_t x0 = dialog.x + ColumnX(column);
        const std::span<const UserListEntry* const> entries = GetUserListColumn(ui, column);
        const std::uint64_t maximum = GetUserListColumnScrollMax(ui, column);
        const std::uint64_t top = std::min(ui.user_list_column_top[column], maximum);
        // Drawing writes the clamped top back, so a shortened list does not leave a stale position
        // for later scrolling.
        ui.user_list_column_top[column] = top;
        counts[column] = entries.size();
        // Stops at the end of the column or after the visible rows, whichever comes first; an
        // empty column draws no entry.
        const std::uint64_t end = std::min<std::uint64_t>(entries.size(), top + kUserListVisibleRows);
        for (std::uint64_t row = top; row < end; ++row) {
            DrawEntry(ui, renderer, *entries[row], x0,
                      dialog.y + kUserRowHeight * static_cast<std::int32_t>(row - top));
        }
        // The bar colours are translucent and need blending. It is switched off again after the
        // loop, before the opaque sort marker.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        DrawColumnBar(renderer, x0, dialog.y, top, maximum);
    }

    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    std::size_t shown = 0;
    for (std::size_t column = 0; column < kUserListColumnCount; ++column) {
        // Adds up the column sizes from the first loop, including rows scrolled out of view. This
        // sum is printed above user_list_total.
        shown += counts[column];
        DrawBitmapText(ui, renderer, std::to_string(counts[column]), dialog.x + ColumnX(column), dialog.y + 286,
                       kCountColour, false);
    }
    DrawBitmapText(ui, renderer, FilterNationName(ui), dialog.x + 36, dialog.y + 305, kCountColour, false);
    DrawBitmapText(ui, renderer, std::to_string(shown), dialog.x + 111, dialog.y + 305, kCountColour, false);
    DrawBitmapText(ui, renderer, std::to_string(ui.user_list_total), dialog.x + 111, dialog.y + 324, kCountColour,
                   false);

    // The marker sits at 42 or 58, inside the upper or lower of the two halves that
    // ClickUserListDialog tells apart at 54.
    FillRect(renderer, {dialog.x + 509, dialog.y + (ui.user_list_sort_by_name ? 58 : 42), 4, 4}, kSortMarker);

    // The Close button at rest; DrawDialogButtons adds its pressed look and the focus ring.
    if (ui.pressed_dialog_command != DialogCommand::Close) {
        DrawInterfaceImage(ui, renderer, kButtonImageSet, kCloseFrame, {dialog.x + 529, dialog.y + 303, 72, 16});
    }
    DrawDialogButtons(ui, renderer, dialog);
}
