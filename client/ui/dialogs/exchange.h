// The life of the player's exchange: its one record (ExchangeRecord in UiState), made new by each start, and what
// the client has told the server about it and not yet heard back. The steps the player takes are queued here and
// taken here by the frame loop, which sends them as client packet 0x4A. The packets and dialog commands that drive
// the exchange are in exchange_steps.h; both files are the only ones that change the record.
#pragma once

#include <cstdint>
#include <string>

#include "client/ui/state/exchange_records.h"

struct UiState;

// An exchange runs from the server's start until its end, or until the player gives it up: only then are its
// packets shown and its steps queued.
bool IsExchangeRunning(const UiState& ui);

// The server started an exchange: the running one, if any, is given up (GiveUpExchange) and the record made new for
// the new partner; the steps not yet sent and the cancels not yet answered carry over.
void StartExchange(UiState& ui, std::uint32_t partner_id, std::string partner_name, std::uint16_t partner_value);

// Queues a step for the running exchange's partner (nothing while none runs); the oldest of the player's steps gives
// way when kExchangeActionLimit of them wait (a cancel never does).
void QueueExchangeAction(UiState& ui, std::uint8_t kind, std::uint8_t slot = 0, std::uint32_t amount = 0);

// The oldest step waiting to be sent (kind, the partner it was taken for, slot, amount), once. False when none
// waits.
bool TakeExchangeAction(UiState& ui, std::uint8_t& kind, std::uint32_t& partner_id, std::uint8_t& slot,
                        std::uint32_t& amount);

// The running exchange is given up: its window closed, or a dialog from the server or another exchange took its
// place. Its cancel is queued for its partner and waits for the server's end (SentExchangeCancel); the exchange no
// longer runs. When kUnansweredCancelLimit cancels wait already, the oldest not yet sent (this one when all went
// out) gives way, and the steps of its exchange with it; the notice log says "Pembatalan transaksi dengan NAME tidak
// terkirim: terlalu banyak transaksi sekaligus." (without "dengan NAME" for a nameless partner). Nothing while none
// runs.
void GiveUpExchange(UiState& ui);

// Whose life the server's end packet closes.
enum class ExchangeEnd : std::uint8_t {
    None,     // no exchange runs and no cancel waits: an end sent twice, which changes nothing
    GivenUp,  // the answer to the oldest cancel still waiting (within its time), whatever runs now
    Running,  // the running exchange, which no longer runs
};
// Takes the end for the exchange it closes, drops the steps still queued for that exchange and gives the partner's
// name. A cancelled end answers the oldest cancel still waiting, else it ends the running exchange. A completion
// (`completed`) is no such answer: it ends the running exchange; only while none runs is it the end of the oldest
// exchange given up (the server completed it before it read the cancel, which then waits no more). The running
// exchange's flags are cleared when it is the one that ends.
ExchangeEnd TakeExchangeEnd(UiState& ui, bool completed, std::string& partner_name);

// A partner's name as the window and the notices show it: cut before its first "(", trailing spaces removed.
std::string ShortExchangePartnerName(const std::string& partner_name);
