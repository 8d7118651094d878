// The whisper prompt of the command line: first the recipient ("Bisik-bisik ke? >", offering the last partner),
// then the message ("-> " + recipient + ": "); Enter in the second stage hands both to the frame loop, which sends
// them. The recent partners themselves are in whisper_partners.h.
#pragma once

#include <string>

#include "client/ui/dialogs/text_input.h"
#include "client/ui/text/prompt_labels.h"

struct UiState;

inline constexpr std::size_t kWhisperHistoryLimit = 20;

// A message belongs to its recipient: the line keeps the message to each recipient the player wrote to and left,
// and shows the one of the recipient it has now.
//
// Opens the whisper as it was left when another line or question took its place: at the message stage with its
// recipient and message when a recipient was chosen, else at the recipient stage with the name typed. With nothing
// begun, the message that waited last comes back to its recipient; without one, the recipient stage offers the last
// partner (the first typed text replaces it). The other lines close, keeping their texts, and so does the dialog.
void BeginWhisperPrompt(UiState& ui);

// Opens the whisper at the message stage to `name` (a double click in the user list): with the message written to
// that name before and not sent, else empty. A message to another recipient waits for that recipient.
void BeginWhisperTo(UiState& ui, const std::string& name);

// Enter. The recipient stage moves on to the message for that recipient (false); a message with its recipient is
// handed over, the recipient remembered and the message kept in the history (true); an empty text closes the
// prompt (false).
bool SubmitWhisperInput(UiState& ui, std::string& target, std::string& message);
