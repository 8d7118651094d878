// The one-line prompts of the command line that are not about items and spells: the chat line with its history,
// the group invite, the slot swap, the ignore-list menu and the quit question; Esc; Up and Down through the sent
// lines; the label drawn before the typed text. One line is open at a time (prompt_lines.h says what closes one),
// and each question has a text of its own: to say and to shout, to swap items and to swap spells. The frame loop
// opens one only while none is active and sends what the take operations hand over.
#pragma once

#include <cstdint>
#include <string>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/prompt_lines.h"
#include "client/ui/text/prompt_labels.h"

struct UiState;

inline constexpr const char* kSpellAnswerLabel = "Jawaban: ";
inline constexpr const char* kGroupInviteLabel = "Nama anggota baru kelompokmu? >";
inline constexpr const char* kItemSwapLabel = "Ganti urutan barang[a-z,A-Z?] ";
inline constexpr const char* kSpellSwapLabel = "Ganti urutan sihir[a-z,A-Z?] ";
inline constexpr const char* kIgnoreMenuLabel = "Ignore list - (A)dd,(D)elete,(?)List _";
inline constexpr const char* kIgnoreNameLabel = "Who do you wish to ignore? > ";
inline constexpr const char* kQuitLabel = "Kamu mau keluar? (Y/N)";
inline constexpr const char* kIgnoreListFull =
    "Your ignore list is full. You must remove a name before you can add another.";
inline constexpr std::size_t kIgnoreListLimit = 20;

// Opens the line to say, or the one to shout, with what was typed into it before; an open line stays as it is.
// Closes the dialog and the other lines, which keep their texts.
void BeginChatInput(UiState& ui, bool shout);
// Enter on the chat line: a non-empty line is handed over (true), kept in the history (20 lines, never the newest
// twice) and the chat log shows its newest lines again; an empty line only closes. The line closes either way.
bool TakeChatInput(UiState& ui, std::string& text, bool& shout);

// Closes the dialog and the other lines (keeping their texts); opens the group invite with the name typed before.
void BeginGroupInvitePrompt(UiState& ui);
// The typed name (true when not empty); the prompt closes.
bool TakeGroupInviteInput(UiState& ui, std::string& name);

// As the group invite opener, for the slot swap of spells or of items (two lines, each with its own letters).
void BeginSlotSwapPrompt(UiState& ui, bool spells);
// Two letters naming different slots ("c,y", "A-b"; space, ",", "-" and ">" may stand between them): true with
// the slots 1..52. The prompt closes in every case.
bool TakeSlotSwapInput(UiState& ui, bool& spells, std::uint8_t& first, std::uint8_t& second);

// As the group invite opener: the menu line (keys A, D and ?), or the name's stage with a name typed before.
void BeginIgnoreListMenu(UiState& ui);
// Enter in the name stage: adds (20 names at most, unique without regard to ASCII case) or deletes the name.
// False, with the menu kept, before a name is typed; false with a notice when the list is full.
bool TakeIgnoreListEntry(UiState& ui, std::uint8_t& add, std::string& name);

// Only the quit question (Y or N) shows, over the line being typed (which has the keyboard again when the answer is
// no or Esc): the dialog and the one-key questions close.
void BeginQuitPrompt(UiState& ui);

// Esc, on what has the keyboard and nothing else: it ends the throw question (not one that waits behind a line
// being typed), closes the friend, macro and profile dialogs (what was typed stays in them), answers the NPC's
// question with its cancel, takes the exchange amount back to the exchange and the mix amount back to the mix's
// picker (each input's own cancel), gives the post or mail editor to EscapePostEditor (post_editor.h), closes the
// quit question, cancels the line with the keyboard (it closes with its text), or else closes the one-key questions
// and target waits.
void CancelPromptOrDialog(UiState& ui);

// Up (-1, older) and Down (+1, newer): the recent partners in the whisper recipient stage, the sent lines on the
// chat line and in the whisper message stage. Down past the newest brings back the draft.
bool BrowseInputHistory(UiState& ui, std::int32_t direction);

// The label of the caret-edited prompt line: the spell's question ("Jawaban: " without one), ">" or "!",
// "Bisik-bisik ke? >" in the whisper recipient stage, else "-> " + recipient + ": ".
std::string GetPromptPrefix(const UiState& ui);
