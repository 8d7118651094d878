// A dialog of the player's in which the player composes a text (the post or mail editor, the friend list, the spell
// and word macros, the profile text) under a dialog that the server opens over it. What the player composes
// outlives that dialog: the dialog is kept whole beneath it (no key reaches it while it is hidden, and no letter acts
// as a game key) and comes back as it was, with every field, the focus and the caret, once the server's dialog and
// whatever followed from it have closed. An editor the player opens from the server's dialog (a post from the
// board list the server opened over a mail) can be covered in its turn: each comes back in the order it was covered,
// the last first. Only the player's own openings add one, so what is kept is bounded by what the player wrote.
#pragma once

struct UiState;

// Before the server's dialog takes the place of the shown dialog: a dialog of the player's with a field is kept,
// over those kept before. Nothing for any other dialog (a second dialog from the server over the first).
void KeepCoveredDialog(UiState& ui);

// Once no dialog is shown any more: the dialog kept last is shown again as it was kept (a line being typed under it
// parks its caret, as under the NPC's question). Nothing while a dialog is shown or nothing is kept.
void ReturnCoveredDialog(UiState& ui);
