// The controls pages of text selection and the clipboard: a mouse selection in the post and mail editors after
// their scroll bar was dragged to the top or the bottom of a long body, the copy out of a mail view, and Ctrl+C,
// Ctrl+X, Ctrl+V and Ctrl+A in the editors, the spell prompt, an NPC's question and the chat line. The clipboard is
// SDL's own; under the offscreen video driver that the scripted runs use it never reaches a desktop's.
#pragma once

#include <string_view>

struct ClientRun;

bool IsControlsTextPage(std::string_view page);
void SetUpControlsTextPage(ClientRun& run);
// The editor pages select with the mouse once the drag on the scroll bar was handled; a selection without the
// expected row fails the page.
void SelectControlsTextInFrame(ClientRun& run);
void CheckControlsTextPage(ClientRun& run);
