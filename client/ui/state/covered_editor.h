// The post or mail editor under a dialog that the server opens over it. What the player composes outlives that
// dialog: the editor is kept whole beneath it (no key reaches it while it is hidden) and comes back as it was, with
// every field, the focus and the caret, once the server's dialog and whatever followed from it have closed.
#pragma once

struct UiState;

// Before the server's dialog takes the place of an open editor: the editor is kept. Nothing when no editor is
// open, or one is kept already (a second dialog from the server over the first).
void KeepCoveredEditor(UiState& ui);

// Once no dialog is shown any more: a kept editor is shown again as it was kept (a line being typed under it parks
// its caret, as under the NPC's question). Nothing while a dialog is shown or nothing is kept.
void ReturnCoveredEditor(UiState& ui);
