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

// Shows `kind` (a dialog, not None) in place of the dialog that was open. What closes is what the new dialog
// hides: that dialog with the inputs drawn inside it (the mix amount, the exchange's item picker and amount input;
// an exchange it replaces is given up, its cancel queued for its partner). A dialog in which the player composes a
// text (the post or mail editor, the friend list, the macros, the profile text) is kept whole beneath instead and
// comes back when no dialog is left (covered_dialog.h). The exchange's own window or amount input over the exchange
// shown is that exchange going on, and closes nothing. The prompt line under the map stays as it was, with its text
// and its keys.
void OpenServerDialog(UiState& ui, DialogKind kind, std::int64_t button_focus = -1,
                      ServerDialogPlace place = ServerDialogPlace::Fresh);

// Makes room for the throw question, which the server asks on the prompt line itself: the dialog beneath closes as
// for OpenServerDialog, and so do the one-key questions it takes the row of (quit, item choice, unequip, emotion,
// spell choice, target); a line the player is typing into keeps its text, and the question waits behind it (and
// behind a kept dialog, which comes back) until it is sent or closed.
void OpenServerQuestion(UiState& ui);
