// What closes the lines of the command line, in one place. What is typed into a line belongs to that line until it is
// sent or cancelled (Esc): those are the only ends that empty it. Another line or question taking the row closes
// the line and keeps its text, which is there again, the caret at its end, when the player opens that line again;
// a dialog opened over the line leaves it open beneath.
#pragma once

#include <string>

#include "client/ui/state/keyboard_field.h"

struct UiState;

// The line's own end, sent or cancelled: it closes with its text (a whisper with its recipient, the ignore menu
// with its name, the spell's answer with its question).
void CancelPromptLine(UiState& ui, KeyboardField line);

// Shows a line that its opener has just set open, over whatever it closed: a line that was closed comes with what was
// typed into it before, the caret at its end; one that was open already (`was_open`) keeps its caret. The dialog
// closes last, so that a dialog coming back from under a server's dialog takes the keyboard over the line.
void ShowPromptLine(UiState& ui, const std::string& text, bool was_open);

// Ends the wait for a spell's or the plain selector's target.
void ClearTargetPrompt(UiState& ui);

// The questions that take one key and hold no text: quit, item choice, unequip, emotion, and the target waits.
void CloseOneKeyQuestions(UiState& ui);

// What another line or question opening does to the command line: every line and one-key question closes, each
// line keeping its text for its next opening. The open dialog and the spell choice prompt stay.
void ClosePromptLines(UiState& ui);
