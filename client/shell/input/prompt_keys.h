// The five one-key prompts of the command line (item choice, drop, expression, unequip, spell choice): the press
// that answers an open prompt or asks to open one is noted first, before the other bindings look at the key, and
// acted on at the end of the handling, where the answers send their requests.
#pragma once

#include "client/shell/input/game_keys_records.h"

struct ClientRun;
struct GameInputState;
struct UiState;

// Reads the press as a prompt answer or request: an open prompt takes the key as its answer and closes (its line
// too); a request, a spell macro or a word macro is only noted. Nothing is sent here.
void NotePromptKey(ClientRun& run, const KeyPress& press, KeyNotes& notes);

// The unequip, expression, drop and item-choice requests and answers, in that order; true when one took the
// press. Each refusal is told in the notice log.
bool ActOnPromptKey(ClientRun& run, const KeyPress& press, const KeyNotes& notes);
