// Each line's text, and the texts a line keeps for its other subjects (prompt_line_records.h). A whisper's message
// is the message to its recipient and a spell's answer the answer to its spell: when the line takes another
// subject, what was written for the old one goes aside, and what waits for the new one (or nothing) comes in.
#pragma once

#include <cstdint>
#include <string>

#include "client/ui/state/prompt_line_records.h"

struct UiState;

PromptLineRecord& LineRecord(PromptLines& lines, PromptLine line);
const PromptLineRecord& LineRecord(const PromptLines& lines, PromptLine line);

// The line's caret, anchor and cursor at one position (of its text, on a character start).
void PlaceLineCaret(PromptLineRecord& line, std::uint64_t position);

// The open line's record; null while no line is open.
PromptLineRecord* OpenLineRecord(UiState& ui);
const PromptLineRecord* OpenLineRecord(const UiState& ui);

// The line's subject becomes `subject` with `question` (a recipient is the same without regard to ASCII case, a
// spell is its name and question as the server sent them). Nothing changes for the subject it has. Otherwise a
// text written for the old subject is kept aside for it, the text kept for the new one (or an empty one) is the
// line's, and the caret goes to its end.
void SetLineSubject(PromptLines& lines, PromptLine line, const std::string& subject, const std::string& question);

// The line takes the subject it kept a text for last (the newest); false when it keeps none.
bool TakeNewestKeptSubject(PromptLines& lines, PromptLine line);

// The slot holds the spell that the answer line is for: used, asking a text, with the line's name and question.
bool HoldsAnsweredSpell(const UiState& ui, std::uint8_t slot);

// The line's text, open or not.
std::string& LineText(UiState& ui, PromptLine line);
const std::string& LineText(const UiState& ui, PromptLine line);
