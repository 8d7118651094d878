// What opens and closes the lines of the command line, in one place (the lines themselves are the records of
// client/ui/state/prompt_line_records.h). What is typed into a line belongs to that line until it is sent or
// cancelled (Esc): those are the only ends that empty it. Another line or question taking the row closes the line
// and keeps its text, which is there again, the caret at its end, when the player opens that line again; a dialog
// opened over the line leaves it open beneath.
#pragma once

#include "client/ui/state/prompt_line_records.h"

struct UiState;

// Opens `line` over whatever it closes: the other lines (each keeping its text), the one-key questions and, last, the
// dialog, so that a dialog coming back from under a server's dialog takes the keyboard over the line. A line that
// was closed comes with what was typed into it before, the caret at its end; one that was open keeps its caret.
void OpenPromptLine(UiState& ui, PromptLine line);

// The open line's own end, sent or cancelled: it closes with its text (a whisper with its recipient, the ignore list
// back at its menu, a spell's answer with the spell it was for). What the line keeps for other subjects stays.
void CancelPromptLine(UiState& ui);

// Ends the wait for a spell's or the plain selector's target.
void ClearTargetPrompt(UiState& ui);

// The questions that take one key and hold no text: quit, item choice, unequip, emotion, and the target waits.
void CloseOneKeyQuestions(UiState& ui);

// What another line or question opening does to the command line: every line and one-key question closes, each
// line keeping its text for its next opening. The open dialog and the spell choice prompt stay.
void ClosePromptLines(UiState& ui);
