#include "client/ui/dialogs/exchange.h"

#include <algorithm>
#include <utility>

#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"

namespace {

void DropStepsFor(ExchangeRecord& exchange, std::uint32_t partner_id) {
    std::erase_if(exchange.steps, [&](const ExchangeAction& step) { return step.partner_id == partner_id; });
}

}  // namespace

bool IsExchangeRunning(const UiState& ui) {
    return ui.exchange.partner_id != 0;
}

void StartExchange(UiState& ui, std::uint32_t partner_id, std::string partner_name, std::uint16_t partner_value) {
    GiveUpExchange(ui);
    ExchangeRecord fresh;
    fresh.partner_id = partner_id;
    fresh.partner_name = std::move(partner_name);
    fresh.partner_value = partner_value;
    fresh.steps = std::move(ui.exchange.steps);
    fresh.unanswered_cancels = std::move(ui.exchange.unanswered_cancels);
    ui.exchange = std::move(fresh);
}

void QueueExchangeAction(UiState& ui, std::uint8_t kind, std::uint8_t slot, std::uint32_t amount) {
    if (!IsExchangeRunning(ui)) return;
    std::vector<ExchangeAction>& queue = ui.exchange.steps;
    if (queue.size() >= kExchangeActionLimit) queue.erase(queue.begin());
    queue.push_back({kind, ui.exchange.partner_id, slot, amount});
}

bool TakeExchangeAction(UiState& ui, std::uint8_t& kind, std::uint32_t& partner_id, std::uint8_t& slot,
                        std::uint32_t& amount) {
    std::vector<ExchangeAction>& queue = ui.exchange.steps;
    if (queue.empty()) return false;
    const ExchangeAction step = queue.front();
    queue.erase(queue.begin());
    kind = step.kind;
    partner_id = step.partner_id;
    slot = step.slot;
    amount = step.amount;
    return true;
}

void GiveUpExchange(UiState& ui) {
    ExchangeRecord& exchange = ui.exchange;
    if (!IsExchangeRunning(ui)) return;
    QueueExchangeAction(ui, kExchangeActionCancel);
    std::vector<SentExchangeCancel>& cancels = exchange.unanswered_cancels;
    if (cancels.size() >= kUnansweredCancelLimit) cancels.erase(cancels.begin());
    cancels.push_back({exchange.partner_id, exchange.partner_name, GetUiTicks()});
    exchange.partner_id = 0;
}

ExchangeEnd TakeExchangeEnd(UiState& ui, std::string& partner_name) {
    ExchangeRecord& exchange = ui.exchange;
    const std::uint64_t now = GetUiTicks();
    std::vector<SentExchangeCancel>& cancels = exchange.unanswered_cancels;
    std::erase_if(cancels, [&](const SentExchangeCancel& cancel) {
        return now - std::min(now, cancel.sent_ms) > kExchangeCancelAnswerMs;
    });
    if (!cancels.empty()) {
        partner_name = std::move(cancels.front().partner_name);
        DropStepsFor(exchange, cancels.front().partner_id);
        cancels.erase(cancels.begin());
        return ExchangeEnd::GivenUp;
    }
    if (!IsExchangeRunning(ui)) return ExchangeEnd::None;
    partner_name = exchange.partner_name;
    DropStepsFor(exchange, exchange.partner_id);
    exchange.partner_id = 0;
    exchange.confirmed = false;
    exchange.locked = false;
    return ExchangeEnd::Running;
}
