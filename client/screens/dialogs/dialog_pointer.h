// The pointer side of the dialog framework (its state side is client/ui/dialogs/dialog_framework.h): which button lies
// under a point, mouse press and release on buttons, and dragging a dialog by its title strip or side borders.
// The frame loop offers a press first to the kinds' fields and scroll bars, then to PressDialogButton, then to
// BeginDialogDrag, last to the lists' rows; motion goes to DragDialog, a release to ReleaseDialogButton and
// EndDialogDrag. Every one asks GetDialogRect afresh.
#pragma once

#include <cstdint>

#include "client/ui/state/dialog_kind.h"

struct UiState;

// The command of the available button of the active table under the point; None for none, with no dialog (and the
// market window closed), and always in the paper. The pop-up's OK is its own 100x24 area at the bottom right.
DialogCommand HitTestDialogButton(const UiState& ui, std::int32_t x, std::int32_t y);

// Mouse button down: remembers the button under the point as pressed. True when a button was hit or an overlay is
// up (it swallows every click), false so that the caller may offer the press elsewhere.
bool PressDialogButton(UiState& ui, std::int32_t x, std::int32_t y);
// Mouse button up: forgets the pressed button and runs its command only when the release lies on a button with the
// same command. Returns the command run, None otherwise.
DialogCommand ReleaseDialogButton(UiState& ui, std::int32_t x, std::int32_t y);

// Mouse button down on the title strip (36 pixels) or a side border (24 pixels) starts a drag from the current
// position. Refused with no dialog (and the market closed), on the world map, while an overlay is up, and within
// 14 pixels above or below a list's scroll bar, whose arrows lie there.
bool BeginDialogDrag(UiState& ui, std::int32_t x, std::int32_t y);
// Mouse motion during a drag: the dialog follows the pointer from the grab point, kept inside the 704x480 frame
// (at x and y 0 when it is larger).
void DragDialog(UiState& ui, std::int32_t x, std::int32_t y);
