// A dialog or question that the server opens over whatever the player has open: the pop-up and paper texts, the
// NPC dialogs and shops, the boards and mail, the world map, the exchange window and the throw question. Each of
// them shows through OpenServerDialog, the one place that decides what it closes.
#pragma once

#include <cstdint>

#include "client/ui/state/dialog_kind.h"

struct UiState;

// How the dialog shows: fresh (at its own place, with `button_focus`), or, for the next page of the boards, where
// the dialog shown stands, with its focus.
enum class ServerDialogPlace : std::uint8_t { Fresh, Kept };

// Shows `kind` (a dialog, not None) in place of the dialog that was open, closing views and never a text: a dialog
// with a field the player types into (the post or mail editor, the friend list, the macros, the profile text, the
// item mix, the NPC's question under anything but the NPC's next dialog) is kept whole beneath and comes back when
// no dialog is left (covered_dialog.h); an exchange it replaces is given up, its cancel queued for its partner, and
// its window, picker and amount go with it. The exchange's own window or amount input over the exchange shown is
// that exchange going on, and closes nothing. The prompt line under the map stays as it was, with its text (and
// its keys, unless a dialog kept beneath had them).
void OpenServerDialog(UiState& ui, DialogKind kind, std::int64_t button_focus = -1,
                      ServerDialogPlace place = ServerDialogPlace::Fresh);

// Makes room for the throw question, which the server asks on the prompt line itself: the dialog beneath closes as
// for OpenServerDialog, and so do the one-key questions it takes the row of (quit, item choice, unequip, emotion,
// spell choice, target); a line the player is typing into keeps its text, and the question waits behind it (and
// behind a kept dialog, which comes back) until it is sent or closed.
void OpenServerQuestion(UiState& ui);
