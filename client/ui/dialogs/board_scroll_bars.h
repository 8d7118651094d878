// The scroll bars of the board dialogs, computed from the state whenever they are needed: type 1 the list of kinds
// 1, 2 and 5 (16 rows, `board_list_top`), type 2 the post and mail views of kinds 3 and 6 (13 lines,
// `post_top_line`), type 3 the body of an open editor (kinds 4 and 7, 15 or 13 lines, `editor_body_top_line`). A bar
// has a 16-pixel arrow at each end; the thumb's length is the visible share of the track, at least 10 pixels. The
// pointer side (arrows, thumb drags) lives in client/screens/dialogs/board_dialogs.h.
#pragma once

#include <SDL_rect.h>

#include <cstdint>

struct UiState;

inline constexpr std::int32_t kBoardBarList = 1;
inline constexpr std::int32_t kBoardBarView = 2;
inline constexpr std::int32_t kBoardBarBody = 3;
inline constexpr std::int32_t kBoardBarArrow = 16;
inline constexpr std::int32_t kBoardThumbMinimum = 10;

struct BoardScrollBar {
    SDL_Rect bar{};    // in the 704x480 frame
    SDL_Rect thumb{};  // on the bar
    std::uint64_t position = 0;
    std::uint64_t maximum = 0;
};

// The bar of a type at the active dialog's place, its position clamped to 0..maximum. An unknown type gives an
// empty bar with maximum 0.
BoardScrollBar GetBoardScrollBar(UiState& ui, std::int32_t type);
// The type of the active board dialog's bar: 1 in kinds 1, 2, 5; 2 in kinds 3, 6; 3 in an open editor; 0 for
// none.
std::int32_t GetActiveBoardBarType(const UiState& ui);

// Stores a position clamped to 0..maximum. The list asks for the next page when the value went down the list and
// the result is its bottom; the body no longer follows the caret at the next draw.
void SetBoardScrollPos(UiState& ui, std::int32_t type, std::uint64_t value);
