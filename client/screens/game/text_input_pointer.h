// The mouse in the caret-edited fields: a press places the caret (and starts a drag selection), a move with the
// button held extends the selection. The post and mail editors go to post_editor_pointer.h; the NPC answer box
// measures with the bitmap font, the prompt line (spell answer, chat line, whisper prompt at y 451..467) with the
// 7-pixel interface font after its label.
#pragma once

#include <cstdint>

struct UiState;

// True when the press placed the caret in the editable text.
bool ClickInputText(UiState& ui, std::int32_t x, std::int32_t y);
// Moves the selection's moving end while a drag selection runs.
void DragInputSelection(UiState& ui, std::int32_t x, std::int32_t y);
