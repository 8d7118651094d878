// The pointer side of the post and mail editors (kinds 4 and 7; the state side is client/ui/dialogs/post_editor.h):
// which field a press lands on, the byte of a field's text under the mouse, and placing the caret and extending the
// selection in the focused field, with the field scrolled while a drag runs past its edges. Points are in the
// 704x480 frame.
#pragma once

#include <cstdint>

struct UiState;

// A press on a field of an open editor (dialog-relative: the mail's recipient x 110..411, y 67..89, its title y
// 89..111, the post's title x 130..411, y 68..90, the body x 34..411 from y 113 (mail) or 92 (post) to 300) gives
// that field the focus unless it already has it. False for any other point.
bool ClickPostEditorField(UiState& ui, std::int32_t x, std::int32_t y);

// The byte of the focused field's working text under a point, on a character start: in the body the line under y
// among the shown ones (limited to the text's lines), in a one-line field the scrolled x.
std::uint64_t PostEditorIndexAt(UiState& ui, std::int32_t x, std::int32_t y);

// A press in an open editor: a field takes the focus and the caret goes under the point, starting a drag
// selection. False when no field was hit.
bool ClickPostEditorText(UiState& ui, std::int32_t x, std::int32_t y);
// Motion with the button held during that selection: past the body's top or bottom it scrolls a line, past a
// one-line field's left or right edge 24 pixels, within the text; the selection's moving end follows the point.
void DragPostEditorSelection(UiState& ui, std::int32_t x, std::int32_t y);
