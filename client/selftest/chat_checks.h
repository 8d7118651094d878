// Check groups of typed text and of the texts the server sends, all on the live interface and session: the login
// page's Tab order, the slot swap prompt with the page counts and the user list, the two-stage whisper prompt and
// its reply partner, the chat line's editing, speech bubbles and speech packet 0x0D, the chat log's and the notice
// log's scrolling, the GUI text of packet 0x58 and the client timer of packet 0x67. None prints an OK line.
//
// What they leave for the rest of the run: "bima" as the last whisper partner, "Tes chat lokal" and "Tes shout"
// in the chat line's history, no speech bubble, both logs at their newest lines, inventory slot 52 empty, no GUI
// text and no running client timer.
#pragma once

#include "client/selftest/self_test_state.h"

// Group 7: on the name and password page Tab runs NAMA, PASSWD, OK, BATAL and wraps both ways.
bool RunLoginTabOrderGroup(SelfTestContext& context, SelfTestState& state);

// Group 13: "c,y" at the item swap prompt swaps slots 3 and 25; 52 slots make 4 pages of items and of spells; the
// start-up's user list holds 22 players.
bool RunSlotSwapPagesGroup(SelfTestContext& context, SelfTestState& state);

// Group 14: the whisper prompt confirms the recipient before the message, offers the last partner, takes the
// sender of an incoming whisper (never the partner of an outgoing receipt) as the next one, and the whisper and
// chat lines stop at their byte and width limits.
bool RunWhisperPromptGroup(SelfTestContext& context, SelfTestState& state);

// Group 15: the chat line's Enter, history, caret, selection, cut, paste and shout.
bool RunChatLineGroup(SelfTestContext& context, SelfTestState& state);

// Group 16: the player's own speech and speech packet 0x0D make one bubble per speaker, a speech text ends at its
// first 0 byte, a script message (type 2) is a bubble without a chat line, and a map change clears the bubbles.
bool RunSpeechBubbleGroup(SelfTestContext& context, SelfTestState& state);

// Group 17: the chat log scrolls by lines and by dragging its thumb.
bool RunChatLogScrollGroup(SelfTestContext& context, SelfTestState& state);

// Group 18: message type 3 and the item mini-texts go to the notice log only; the notice log wraps long texts,
// breaks at line feeds and scrolls by lines and by dragging its thumb.
bool RunNoticeLogGroup(SelfTestContext& context, SelfTestState& state);

// Group 34: the GUI text of packet 0x58 is a HUD text of its own; a damaged packet keeps the shown text, an empty
// one clears it.
bool RunGuiTextGroup(SelfTestContext& context, SelfTestState& state);

// Group 35: packet 0x67 starts the client timer, and mode 3 stops it.
bool RunClientTimerGroup(SelfTestContext& context, SelfTestState& state);
