// The chat log under the map view and the notice log beside the side panel: how lines arrive, how many are
// kept, how the logs scroll and how their scroll bars answer the mouse.
#pragma once

#include <SDL_rect.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "client/ui/state/chat_log_records.h"

struct UiState;

// Server message packet 0x0A (types other than the pop-up): type 3 is a notice, every other type a chat line
// whose band and colour follow from the type. A whisper (type 0) names its sender before the first double
// quote; a valid name becomes the partner the next whisper prompt offers.
void ApplyMessagePacket(UiState& ui, std::uint16_t type, std::string text);

// A spoken line of speech packet 0x0D or of the player's own speech: a shout (type 1) in colour 12, other
// lines in colour 128.
void AddChatLogEntry(UiState& ui, std::uint8_t speech_type, std::string text);

// The client's feedback channel: splits the text at line feeds (dropping a carriage return before one) and
// wraps every piece into display lines of at most 180 pixels at size 6, at the last space that fits or else at
// a character boundary. An empty text adds nothing.
void AppendNoticeText(UiState& ui, std::string text);
// Adds one display line; a view scrolled back keeps showing the same lines.
void PushNoticeLine(UiState& ui, std::string line);

// n > 0 scrolls back towards older lines, n < 0 towards the newest; both stay within the log.
void ScrollChatLog(UiState& ui, std::int32_t lines);
void ScrollNoticeLog(UiState& ui, std::int32_t lines);

// The scroll thumbs; the drawing and the mouse handling share them.
SDL_Rect GetChatLogThumbRect(const UiState& ui);
SDL_Rect GetNoticeLogThumbRect(const UiState& ui);

// A press on a bar: on the thumb it starts a drag, above it pages 5 lines back, below it 5 lines towards the
// newest. False when the log has 5 lines or fewer or the point is outside the bar.
bool ClickChatLogScrollBar(UiState& ui, std::int32_t x, std::int32_t y);
bool ClickNoticeLogScrollBar(UiState& ui, std::int32_t x, std::int32_t y);
// The pointer moved while the button is held during a drag.
void DragChatLogScrollBar(UiState& ui, std::int32_t y);
void DragNoticeLogScrollBar(UiState& ui, std::int32_t y);

// Index of the first of the five visible notice lines.
std::uint64_t GetNoticeLogTopLine(const UiState& ui);
// Index of the oldest of the five visible chat entries, the entry of the chat area's top row; the bands behind the
// rows and the lines on them share it.
std::uint64_t GetChatLogFirstVisible(const UiState& ui);
