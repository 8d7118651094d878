// The prompts of the command line that ask about items and spells: the item and spell choice lists by slot
// letter, the spell's text answer and target wait, the drop, unequip, emotion and amount prompts, and the
// server's throw question. The frame loop reads the next key with slot_keys.h and sends the chosen request.
#pragma once

#include <cstdint>
#include <string>

#include "client/ui/dialogs/prompts.h"
#include "client/ui/state/slot_keys.h"

struct UiState;

inline constexpr const char* kThrowQuestion = "Benar mau melempar barang ini? (Y/N)";
inline constexpr const char* kDropAllTemplate = "Jatuhkan semua apa? [%s?] ";
inline constexpr const char* kDropTemplate = "Mau jatuhkan apa, dan kamu yakin? [%s?] ";
inline constexpr const char* kPlainTargetText = "Target?";
inline constexpr const char* kGiveGoldQuestion = "Berikan uang berapa banyak? ";
inline constexpr const char* kDropGoldQuestion = "Jatuhkan berapa banyak? ";
inline constexpr const char* kUnequipQuestion = "Lepas? [wahsnlrbmc/LRFC/A]";

// Server packet 0x4E: for inventory slot 1..52 asks the throw question for that slot through OpenServerQuestion
// (server_dialog.h: the dialog and the one-key questions close, a line being typed keeps its text and the question
// waits behind it); other slots are ignored.
void BeginThrowConfirm(UiState& ui, std::uint8_t slot);

// The openers. "Cancels" below means Esc's cancel runs first.
// A used spell slot of kind 1: closes the other lines and the dialog and asks the spell's question, the line being
// that spell's (with the answer typed for it before; an answer to another spell waits for that spell); false
// otherwise.
bool BeginSpellTextPrompt(UiState& ui, std::uint8_t spell_slot);
// A used spell slot of kind 2: cancels, closes the dialog and waits for a target, keeping the plain target
// selector on when it was on and `selector_stays`; false otherwise.
bool BeginSpellTargetPrompt(UiState& ui, std::uint8_t spell_slot, bool selector_stays);
// Cancels, closes the dialog and turns the plain target selector on ("Target?").
void BeginTargetPrompt(UiState& ui);
// Closes the item choice and emotion prompts only.
void BeginSpellChoicePrompt(UiState& ui);
// Cancels, closes the spell choice and emotion prompts, and asks for an item with the template (one "%s").
void BeginItemChoicePrompt(UiState& ui, std::string item_template);
void BeginDropPrompt(UiState& ui, bool all);
// Cancel, then only the unequip or the emotion prompt.
void BeginUnequipPrompt(UiState& ui);
void BeginEmotionPrompt(UiState& ui);
// Closes the other lines and the dialog and asks for an amount of gold to give or to drop: two lines, each with the
// digits typed for it before.
void BeginAmountPrompt(UiState& ui, bool give_gold);

// The spell's answer (answered 1) and the slot of the spell it was asked for (FollowAnsweredSpell: where it moved,
// if it did); the prompt closes. False while it is closed, and when that spell stands in no slot any more (the line
// then closes and the notice log says so): no cast goes out for a spell the question does not name.
bool TakeSpellTextAnswer(UiState& ui, std::uint8_t& slot, std::uint8_t& answered, std::string& text);
// The typed amount, 1..4294967295; the prompt closes. Empty digits, 0 or more than 32 bits give false with the
// prompt and its digits kept.
bool TakeAmountInput(UiState& ui, std::uint32_t& amount);

// The choice prompts with the letters of the used slots in place of "%s" ("a-df": runs of three or more
// letters are shortened, never across "z" and "A").
std::string FormatItemChoicePrompt(const UiState& ui);
std::string FormatSpellChoicePrompt(const UiState& ui);
// The emotion prompt with its letter range ending at "p".
std::string GetEmotionPromptText(const UiState& ui);
