// The keys of the text fields of the game screen: the clipboard shortcuts, the caret and history keys, Backspace,
// Delete and Enter. Typed characters arrive as text events, not here.
#pragma once

#include <string>

#include "client/shell/input/game_keys_records.h"

struct ClientRun;

// Ctrl+C, Ctrl+X, Ctrl+V and Ctrl+A on the active field; true when the press was one of them.
bool HandleClipboardKey(ClientRun& run, const KeyPress& press);

// Left and Right move the caret, Up and Down the history of the line; true when the field took the press. Only a
// field that takes typed text takes them.
bool HandleCaretKey(ClientRun& run, const KeyPress& press);

// Every other key while a field has the keyboard (keyboard_field.h): Backspace, Delete, and Enter, which answers
// that field whatever is open beneath or around it. Any other key does nothing.
void HandleTextFieldKey(ClientRun& run, const KeyPress& press);

// The player's own line shown without a server: under the --username value, or "Tavri" when it is empty.
void ShowOfflineSpeech(ClientRun& run, bool shout, const std::string& text);

bool IsEnterKey(SDL_Keycode key);
