// A player-to-player exchange as the player works it: the server drives it with packet 0x42 and the interface shows
// three dialog kinds, the exchange window (17), the item picker (18) and the amount input (19). Every step the
// player takes is queued for the frame loop, which sends it as client packet 0x4A; the exchange's record and its
// queue live in client/ui/dialogs/exchange.h. Each window the server's packets show opens through OpenServerDialog,
// and only for the running exchange: a packet for an exchange that has ended or that the player gave up changes
// nothing on screen. The pointer side (ClickExchangeDialog) and the drawing live in
// client/screens/dialogs/exchange_dialog.h.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "client/ui/state/dialog_kind.h"
#include "client/ui/state/exchange_records.h"

struct UiState;

inline constexpr const char* kExchangeCompletedText = "Exchange completed.";
inline constexpr const char* kExchangeCancelledText = "Exchange cancelled.";
inline constexpr const char* kExchangeWaitingNotice = "Menunggu pemain lain menyetujui transaksi.";
inline constexpr const char* kExchangePartnerAgreedNotice = "Pemain lain sudah menyetujui transaksi.";
inline constexpr const char* kExchangeAmountRefused = "Jumlah transaksi harus berada dalam batas yang tersedia.";

// Server packet 0x42 (byte 0 the sub-type): 0 start, 1 ask an amount for a slot, 2 an offered item, 3 offered money,
// 4 cancelled, 5 completed or (byte 1 set) a confirmation. Each sub-type's length is checked before a field is
// read; a payload too short for it, an unknown sub-type or a slot outside 1..52 changes nothing and gives false.
// A start makes the exchange new (items, money, lock and confirmation), giving up the one it replaces. A cancelled
// end (TakeExchangeEnd) answers the oldest cancel still waiting, else ends the running exchange; a completion ends
// the running exchange (an exchange given up only while none runs). The end shows the server's message (or a fixed one)
// as the pop-up where nothing else is shown or the exchange it ends is, else in the notice log; a completed exchange
// also adds a notice line that names its partner.
bool ApplyExchangePacket(UiState& ui, std::span<const std::uint8_t> payload);

// The exchange kinds' part of RunDialogCommand. Kind 17: Close and Cancel queue the cancel and close, Add opens the
// picker, Ok queues the confirmation and locks the offer. Kind 18: Close and Cancel go back to 17, Add takes the
// highlighted slot (a single item is offered at once, a stack asks its amount). Kind 19: Close and Cancel go back
// to 17, Ok commits the amount.
void RunExchangeDialogCommand(UiState& ui, DialogCommand command);

// The money box of kind 17: the amount input for money, with the player's gold (at most 4294967295) as maximum.
void OpenExchangeGoldInput(UiState& ui);

// Highlights the slot shown in picker row `row` (0..5) from the top; 0 when that row is empty. Kind 18 only.
bool HighlightExchangePickerRow(UiState& ui, std::uint64_t row);

// Up/Down (delta -1/+1) in kind 18: the highlight moves round the used slots and the top follows. True in kind 18
// for a non-zero delta.
bool CycleExchangeItemPicker(UiState& ui, std::int32_t delta);
// The wheel in kind 18 (positive steps scroll up). True in kind 18 for non-zero steps.
bool ScrollExchangeItemPicker(UiState& ui, std::int64_t steps);

// Enter or Ok in kind 19: the typed amount (read in 64 bits) becomes action 3 (money) or 2 (the slot's stack) and
// the window comes back. Refused, with the input left open and its text kept, for an empty text, an amount above
// `exchange_amount_max`, or 0 for an item; money 0 is accepted.
bool CommitExchangeAmount(UiState& ui);

// The partner's name as the window and the notice show it: cut before its first "(", trailing spaces removed.
std::string GetExchangePartnerShortName(const UiState& ui);
