// A dialog with a field the player types into (the post or mail editor, the friend list, the spell and word
// macros, the profile text, the item mix with its amount, the NPC's question with its answer) under a dialog that
// the server opens over it. What the player composes outlives that dialog: the dialog is kept whole beneath it (no
// key reaches it while it is hidden, and no letter acts as a game key) and comes back as it was, with every field,
// the focus and the caret, once the server's dialog and whatever followed from it have closed. An editor the player
// opens from the server's dialog (a post from the board list the server opened over a mail) can be covered in its
// turn: each comes back in the order it was covered, the last first. Only the player's own openings add one, so what
// is kept is bounded by what the player wrote. The NPC's question is the one exception to waiting: the NPC's next
// dialog is its answer's end (the conversation went on without it), and it is not kept under that dialog.
#pragma once

#include "client/ui/state/dialog_kind.h"

struct UiState;

// Before the server's dialog `coming` (None for the throw question) takes the place of the shown dialog: a dialog
// with a field the player types into is kept, over those kept before. Nothing for any other dialog (a second dialog
// from the server over the first).
void KeepCoveredDialog(UiState& ui, DialogKind coming);

// Before the logout reset: the dialog shown is kept as under a dialog from the server, so that what the player
// composes in it outlives the reset; the NPC's questions are over with the session and are not kept.
void KeepCoveredDialogOverLogout(UiState& ui);

// Once no dialog is shown any more: the dialog kept last is shown again as it was kept. Nothing while a dialog is
// shown or nothing is kept.
void ReturnCoveredDialog(UiState& ui);
