// The scripted interaction pages and the input regression pages. The interaction pages ("interaction-" names)
// start from the shared controls scene and drive targeting, spells, whispers, the mute key, the look key, the
// toolbar's quit button and the connection-lost prompt through the event routing; the input regression pages keep
// fixed faults of the text fields, the spell prompt, the post editors and Tab targeting of NPCs from coming back.
// Each page's check prints "INTERACTION OK: " / "INTERACTION FAILED: " or "INPUT REGRESSION OK: " /
// "INPUT REGRESSION FAILED: " and the page name.
#pragma once

#include <string_view>

struct ClientRun;

// The toolbar's quit button and the connection-lost prompt queue their events in every run; the other
// interaction pages only in a capture run.
bool IsInteractionPageQueuedAlways(std::string_view page);
bool IsInteractionPageQueuedInCapture(std::string_view page);
void SetUpInteractionPage(ClientRun& run);
void CheckInteractionPage(ClientRun& run);

// "chat-forward-delete", "spellprefix-" + a character and the two compose pages queue in every run; the
// "tab-npc-" pages only in a capture run.
bool IsInputRegressionQueuedAlways(std::string_view page);
bool IsInputRegressionQueuedInCapture(std::string_view page);
void SetUpInputRegressionPage(ClientRun& run);
void CheckInputRegressionPage(ClientRun& run);
