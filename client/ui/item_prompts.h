// The prompts of the command line that ask about items: here the server's throw question.
#pragma once

#include <cstdint>

struct UiState;

// Server packet 0x4E: asks "Benar mau melempar barang ini? (Y/N)" for inventory slot 1..52 after closing the
// open dialog and the other prompts; other slots are ignored.
void BeginThrowConfirm(UiState& ui, std::uint8_t slot);

// The prompt lines that Esc closes, with their texts: quit, whisper, chat, group invite, slot swap, ignore list,
// amount, editor focus, spell answer, mix amount, target waits, item choice, unequip and emotion. The open dialog
// and the spell choice prompt stay.
void ClosePromptLines(UiState& ui);
