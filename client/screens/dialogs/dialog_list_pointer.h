// The pointer on a dialog list's scroll bar (NPC menu, merchant lists, paper text; the geometry and the keys are
// client/ui/dialogs/dialog_list.h): the arrows, the track, the thumb drag and the wheel. Each answers whether it took
// the event so that the frame loop may offer it elsewhere.
#pragma once

#include <cstdint>
#include <optional>

struct UiState;

// A press on the bar or its arrow zones (14 pixels above and below it): the arrows step one row, the track a view
// less one row, the thumb starts a drag. True whenever the point was there, even when nothing moved.
bool ClickDialogListScrollBar(UiState& ui, std::int32_t x, std::int32_t y);
// The row of the NPC menu or the merchant list (kinds 10, 13, 14) under a point, among the rows shown; none off
// them and in other kinds.
std::optional<std::uint64_t> DialogListRowAt(const UiState& ui, std::int32_t x, std::int32_t y);
// A press in the NPC menu or a merchant list (kinds 10, 13, 14 with rows): the scroll bar takes it first; a row
// under the point becomes the selection and the Open button gets the focus. True when either took it. (A double
// click on the row, counted by double_click.h, then confirms it through ConfirmNpcMenuSelection.)
bool ClickDialogListRow(UiState& ui, std::int32_t x, std::int32_t y);
// Motion during a thumb drag: the first row follows the thumb, rounded to the nearest row. A bar too short to
// move on ends the drag. (The release ends it through EndDialogDrag.)
void DragDialogListScrollBar(UiState& ui, std::int32_t y);
// The wheel over the dialog, positive steps up: the paper scrolls by lines (drawing bounds it below), a list within
// its rows. False for no steps, a point outside the dialog and kinds without a list.
bool WheelDialogList(UiState& ui, std::int32_t x, std::int32_t y, std::int32_t steps);
