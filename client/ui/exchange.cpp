/*
 * Hands the pending exchange step to the caller and resets kind, slot and amount so that it goes
 * out once; the partner id stays, because the exchange itself goes on.
 */
#include "client/ui/exchange.h"

#include "client/ui/ui_state.h"

bool TakeExchangeAction(UiState& ui, std::uint8_t& kind, std::uint32_t& partner_id, std::uint8_t& slot,
                        std::uint32_t& amount) {
    if (ui.exchange_action_kind == kNoExchangeAction || ui.exchange_partner_id == 0) return false;
    kind = ui.exchange_action_kind;
    partner_id = ui.exchange_partner_id;
    slot = ui.exchange_action_slot;
    amount = ui.exchange_action_amount;
    ui.exchange_action_kind = kNoExchangeAction;
    ui.exchange_action_slot = 0;
    ui.exchange_action_amount = 0;
    return true;
}
