/*
 * Works out the place, range and thumb of a board dialog's scroll bar from the interface state,
 * and stores new scroll positions back into it. Nothing about the bar itself is kept: each call
 * counts the content lines again, so a bar follows its rows or text without being told of changes.
 * GetBoardScrollBar clamps the position it reports, while SetBoardScrollPos clamps the stored one
 * and may queue the next list page.
 */
#include "client/ui/dialogs/board_scroll_bars.h"

#include <algorithm>

#include "client/ui/dialogs/board_requests.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/post_editor.h"
#include "client/ui/dialogs/post_view.h"
#include "client/ui/state/board_records.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

constexpr std::int32_t kBarX = 395;
constexpr std::int32_t kBarWidth = 16;

struct BarPlace {
    std::int32_t y = 0;
    std::int32_t height = 0;
    std::uint64_t visible = 0;
};

// Offsets are relative to the dialog. Each place ends at y 296 (70 + 226, 126 + 170, 114 + 182, 90
// + 206), so a lower start means a shorter bar.
BarPlace PlaceOf(const UiState& ui, std::int32_t type) {
    if (type == kBoardBarList) return {70, 226, kBoardListVisible};
    if (type == kBoardBarView) {
        return ui.dialog_kind == DialogKind::MailView ? BarPlace{126, 170, kPostViewVisibleLines}
                                                      : BarPlace{114, 182, kPostViewVisibleLines};
    }
    if (type == kBoardBarBody) {
        const std::uint64_t visible = GetPostEditorBodyVisibleLines(ui);
        return ui.dialog_kind == DialogKind::MailEditor ? BarPlace{114, 182, visible} : BarPlace{90, 206, visible};
    }
    return {};
}

std::uint64_t ContentLines(UiState& ui, std::int32_t type) {
    if (type == kBoardBarList) return ui.board_rows.size();
    if (type == kBoardBarView) return WrapPostViewText(ui).size();
    if (type == kBoardBarBody) return GetPostEditorBodyLineCount(ui);
    return 0;
}

// A type that is neither body nor list falls through to the view's field, so callers check
// IsBarType first.
std::uint64_t& PositionField(UiState& ui, std::int32_t type) {
    if (type == kBoardBarBody) return ui.editor_body_top_line;
    return type == kBoardBarList ? ui.board_list_top : ui.post_top_line;
}

bool IsBarType(std::int32_t type) {
    return type == kBoardBarList || type == kBoardBarView || type == kBoardBarBody;
}

}  // namespace

std::int32_t GetActiveBoardBarType(const UiState& ui) {
    switch (ui.dialog_kind) {
        case DialogKind::BoardList:
        case DialogKind::PostList:
        case DialogKind::MailList:
            return kBoardBarList;
        case DialogKind::PostView:
        case DialogKind::MailView:
            return kBoardBarView;
        case DialogKind::PostEditor:
        case DialogKind::MailEditor:
            return IsPostEditorOpen(ui) ? kBoardBarBody : 0;
        default:
            return 0;
    }
}

BoardScrollBar GetBoardScrollBar(UiState& ui, std::int32_t type) {
    BoardScrollBar result;
    if (!IsBarType(type)) return result;
    const BarPlace place = PlaceOf(ui, type);
    const SDL_Rect dialog = GetDialogRect(ui);
    const std::uint64_t lines = ContentLines(ui, type);
    // The comparison keeps the unsigned subtraction from wrapping when the content is shorter than
    // the window.
    result.maximum = lines > place.visible ? lines - place.visible : 0;
    result.position = std::min(PositionField(ui, type), result.maximum);
    result.bar = {dialog.x + kBarX, dialog.y + place.y, kBarWidth, place.height};
    const std::int64_t track = place.height - 2 * kBoardBarArrow;
    const auto visible = static_cast<std::int64_t>(place.visible);
    // Row counts are bounded by what packets can carry, far below where these products overflow.
    const auto maximum = static_cast<std::int64_t>(result.maximum);
    // For 20 rows in the list, the track is 226 - 32 = 194 and the maximum 4, so the thumb is 16 *
    // 194 / 20 = 155 pixels. At position 4 the offset is 4 * 39 / 4 = 39, which puts the thumb's
    // end exactly at the lower arrow.
    const std::int64_t thumb = std::max<std::int64_t>(visible * track / (visible + maximum), kBoardThumbMinimum);
    const std::int64_t offset =
        maximum == 0 ? 0 : static_cast<std::int64_t>(result.position) * (track - thumb) / maximum;
    result.thumb = {result.bar.x + 2, static_cast<std::int32_t>(result.bar.y + kBoardBarArrow + offset), kBarWidth - 4,
                    static_cast<std::int32_t>(thumb)};
    return result;
}

void SetBoardScrollPos(UiState& ui, std::int32_t type, std::uint64_t value) {
    if (!IsBarType(type)) return;
    const BoardScrollBar bar = GetBoardScrollBar(ui, type);
    std::uint64_t& field = PositionField(ui, type);
    const std::uint64_t old = field;
    field = std::min(value, bar.maximum);
    // The unclamped value is compared, so a step down from the bottom (maximum + 1) still asks for
    // a page although the stored position does not change.
    if (type == kBoardBarList && value > old && field == bar.maximum) RequestNextBoardPage(ui);
    // The body stays where it was put instead of going back to the caret at the next draw.
    if (type == kBoardBarBody) ui.editor_scroll_pending = false;
}
