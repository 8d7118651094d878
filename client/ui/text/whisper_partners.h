// The recent whisper partners that the whisper prompt offers: names the player whispered to and senders of
// incoming whispers, for the current login only.
#pragma once

#include <string>
#include <string_view>

struct UiState;

// 1 to 16 bytes of ASCII letters, digits, "_" and "-".
bool IsValidWhisperPartner(std::string_view name);

// Makes a valid name the newest partner (once in the list, at most five kept) and the one the next prompt
// offers; anything else changes nothing.
void RememberWhisperPartner(UiState& ui, std::string name);
