// The whisper prompt of the command line: first the recipient ("Bisik-bisik ke? >", offering the last partner),
// then the message ("-> " + recipient + ": "); Enter in the second stage hands both to the frame loop, which sends
// them. The recent partners themselves are in whisper_partners.h.
#pragma once

#include <string>

#include "client/ui/dialogs/text_input.h"
#include "client/ui/text/prompt_labels.h"

struct UiState;

inline constexpr std::size_t kWhisperHistoryLimit = 20;

// Opens the whisper as it was left when another line or question took its place: at the message stage with its
// recipient and message when a message was being written, else at the recipient stage with the name typed, or with
// the last partner offered (the first typed text replaces it). The other lines close, keeping their texts, and so
// does the dialog.
void BeginWhisperPrompt(UiState& ui);

// Enter. The recipient stage moves on to the message (false); a message with its recipient is handed over, the
// recipient remembered and the message kept in the history (true); an empty text closes the prompt (false).
bool SubmitWhisperInput(UiState& ui, std::string& target, std::string& message);
