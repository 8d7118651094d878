// The reconnect prompt on the game screen (its keys are client/ui/dialogs/reconnect_prompt.h): a framed box over
// everything with the question and the Reconnect and Leave buttons, drawn last by the game interface.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "client/ui/dialogs/reconnect_prompt.h"

struct UiState;

inline constexpr SDL_Rect kReconnectPromptBox{157, 173, 390, 134};
inline constexpr SDL_Rect kReconnectButton{262, 245, 112, 25};
inline constexpr SDL_Rect kLeaveButton{390, 245, 112, 25};
inline constexpr const char* kReconnectQuestion = "Koneksi ke Tavri terputus. Sambung lagi?";

// While the prompt is open: its box covers the HD texts queued under it; the frame, the question and the two
// buttons, the focused one highlighted.
void DrawReconnectPrompt(UiState& ui, SDL_Renderer* renderer);

// A press on Reconnect or Leave focuses that button and answers it; anywhere else, and with the prompt closed,
// None.
ReconnectChoice ClickReconnectPrompt(UiState& ui, std::int32_t x, std::int32_t y);
