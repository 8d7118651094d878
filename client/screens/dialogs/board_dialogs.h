// The pointer side of the board and T-Mail dialogs (the state side is client/ui/dialogs/boards.h): presses on the
// lists' rows and arrow strips, on the scroll bars and their thumbs, and the mouse selection in the post and mail
// views. Every point is in the 704x480 frame; each asks GetDialogRect afresh. While the delete confirmation or the
// notice is up none of them takes anything.
#pragma once

#include <cstdint>
#include <optional>

struct UiState;

// A press in kinds 1, 2, 3, 5, 6: the scroll bar first, then the arrow strip at dialog x 398..413 (views y
// 114..299, lists y 66..299: the top 20 pixels scroll up one, the bottom 20 down one), then in the lists a row at
// dialog x 28..397, y 73..299 (14 pixels each) that is shown and exists. True when something took the press; the
// frame loop follows a double click on a row (counted by double_click.h) with OpenSelectedBoardEntry.
bool ClickBoardDialog(UiState& ui, std::int32_t x, std::int32_t y);
// The row of a list (kinds 1, 2, 5) under a point, as ClickBoardDialog finds it; none elsewhere.
std::optional<std::uint64_t> BoardListRowAt(const UiState& ui, std::int32_t x, std::int32_t y);

// The view text offset under a point: the line under y among the 13 shown (limited to the text), the start of the
// character nearest x in it. 0 when the view has no lines.
std::uint64_t PostViewIndexAt(UiState& ui, std::int32_t x, std::int32_t y);
// A press in the view's text area (dialog x 36..394, y 115..293; y 127..294 in a mail) starts a selection there.
bool ClickPostViewText(UiState& ui, std::int32_t x, std::int32_t y);
// Motion with the button held while selecting: above the text the view scrolls up a line, at dialog y 295 or
// below down a line; the selection's end follows the point.
void DragPostViewSelection(UiState& ui, std::int32_t x, std::int32_t y);

// A press on the active board dialog's scroll bar: the top arrow steps up one, the bottom arrow down one (the list
// asking for the next page at its bottom); elsewhere on a bar that can scroll a thumb drag starts (grabbed where
// pressed, or at its middle off the thumb) and the thumb jumps there. The editor's body bar first gives the body
// the focus. True for any point on the bar.
bool ClickBoardScrollBar(UiState& ui, std::int32_t x, std::int32_t y);
// Motion during a thumb drag: the position follows the thumb's place on the track, both ends reachable.
void DragBoardScrollBar(UiState& ui, std::int32_t y);
