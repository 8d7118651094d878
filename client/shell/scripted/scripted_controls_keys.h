// The controls pages of the single keys and the mouse gates, and of the inventory commands. Each queues its keys
// and clicks on the shared controls scene before the first frame and, after drawing, prints its measurement line
// (where it has one) and the controls result line.
//
// The other keys: Enter to talk on and off, the Alt word-macro repeat gate, the mouse-press bounce gate, the
// toolbar's help button, the open key's rate limit, the click sounds of the interface keys, the user list and
// refresh shortcuts (which must not use the items their letters name), a double click in the user list that starts
// a whisper, the status text's scroll control and the first item row with and without double-click use.
//
// The inventory commands: a command key and the key that picks the slot, or the answer to the server's throw
// question; the one request frame it records must be exactly the expected one, no command may be left waiting,
// no prompt open and no attack started by the slot's letter.
#pragma once

#include <string>
#include <string_view>

struct ClientRun;

bool IsControlsKeysPage(std::string_view page);
void SetUpControlsKeysPage(ClientRun& run);
void CheckControlsKeysPage(ClientRun& run);

bool IsControlsCommandPage(std::string_view page);
void SetUpControlsCommandPage(ClientRun& run);
void CheckControlsCommandPage(ClientRun& run);

// A key press (down, then up) with the modifiers; a non-empty text goes between them as the text-input event the
// key types, as SDL delivers a typed character.
void PushScriptedKey(int key, unsigned modifiers, std::string_view text = {});
