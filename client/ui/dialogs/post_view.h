// The text of the post and mail views (kinds 3 and 6): `post_text` wrapped to 352 pixels of the bitmap font, and
// the view text those lines make when joined with "\n", in which the view selection's offsets count. The lines are
// kept in `post_view_layout` until the text or the font changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct UiState;

inline constexpr std::int32_t kPostViewWrapWidth = 352;
inline constexpr std::uint64_t kPostViewVisibleLines = 13;

// CR, LF and CR LF end a line (an empty one too); a tab is a blank; a blank at the start of a line is dropped; a
// line that grows wider than 352 pixels breaks after its last blank, or before the byte that overflowed it when it
// has none. The last line counts only when it is not empty.
const std::vector<std::string>& WrapPostViewText(UiState& ui);
// The lines joined with "\n": what the view's selection offsets index and what a copy takes from.
const std::string& GetPostViewText(UiState& ui);

// The view's first line limited to the last full window of lines, 0 for a short text.
std::uint64_t GetPostViewMaxTopLine(UiState& ui);

// Kinds 3 and 6.
bool IsPostViewOpen(const UiState& ui);
