#include "client/ui/dialogs/exchange.h"

#include <algorithm>
#include <utility>

#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/chat_log.h"

namespace {

bool IsCancel(const ExchangeAction& step) {
    return step.kind == kExchangeActionCancel;
}

void DropStepsOf(ExchangeRecord& exchange, std::uint64_t serial) {
    std::erase_if(exchange.steps, [&](const ExchangeAction& step) { return step.exchange == serial; });
}

// A cancel that cannot wait for its answer does not go out, and the player hears whose exchange it was.
void DropUnsentCancel(UiState& ui, std::uint64_t serial, const std::string& partner_name) {
    DropStepsOf(ui.exchange, serial);
    const std::string name = ShortExchangePartnerName(partner_name);
    AppendNoticeText(ui, "Pembatalan transaksi" + (name.empty() ? std::string() : " dengan " + name) +
                             " tidak terkirim: terlalu banyak transaksi sekaligus.");
}

// A cancel that went out longer ago than its answer can take is no longer awaited.
void ForgetUnansweredCancels(ExchangeRecord& exchange) {
    const std::uint64_t now = GetUiTicks();
    std::erase_if(exchange.unanswered_cancels, [&](const SentExchangeCancel& cancel) {
        return cancel.sent && now - std::min(now, cancel.sent_ms) > kExchangeCancelAnswerMs;
    });
}

}  // namespace

bool IsExchangeRunning(const UiState& ui) {
    return ui.exchange.partner_id != 0;
}

void StartExchange(UiState& ui, std::uint32_t partner_id, std::string partner_name, std::uint16_t partner_value) {
    GiveUpExchange(ui);
    ExchangeRecord fresh;
    fresh.serial = ui.exchange.serial + 1;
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
    // The player's steps give way, the oldest first; a cancel never does (kUnansweredCancelLimit bounds them).
    const auto players = [](const ExchangeAction& step) { return !IsCancel(step); };
    if (kind != kExchangeActionCancel &&
        static_cast<std::size_t>(std::count_if(queue.begin(), queue.end(), players)) >= kExchangeActionLimit) {
        queue.erase(std::find_if(queue.begin(), queue.end(), players));
    }
    queue.push_back({kind, ui.exchange.partner_id, slot, amount, ui.exchange.serial});
}

bool TakeExchangeAction(UiState& ui, std::uint8_t& kind, std::uint32_t& partner_id, std::uint8_t& slot,
                        std::uint32_t& amount) {
    ExchangeRecord& exchange = ui.exchange;
    if (exchange.steps.empty()) return false;
    const ExchangeAction step = exchange.steps.front();
    exchange.steps.erase(exchange.steps.begin());
    if (IsCancel(step)) {
        for (SentExchangeCancel& cancel : exchange.unanswered_cancels) {
            if (cancel.exchange != step.exchange) continue;
            cancel.sent = true;  // its answer is awaited from now on
            cancel.sent_ms = GetUiTicks();
            break;
        }
    }
    kind = step.kind;
    partner_id = step.partner_id;
    slot = step.slot;
    amount = step.amount;
    return true;
}

void GiveUpExchange(UiState& ui) {
    ExchangeRecord& exchange = ui.exchange;
    if (!IsExchangeRunning(ui)) return;
    ForgetUnansweredCancels(exchange);
    std::vector<SentExchangeCancel>& cancels = exchange.unanswered_cancels;
    if (cancels.size() >= kUnansweredCancelLimit) {
        const auto unsent =
            std::find_if(cancels.begin(), cancels.end(), [](const SentExchangeCancel& cancel) { return !cancel.sent; });
        if (unsent == cancels.end()) {
            DropUnsentCancel(ui, exchange.serial, exchange.partner_name);
            exchange.partner_id = 0;
            return;
        }
        DropUnsentCancel(ui, unsent->exchange, unsent->partner_name);
        cancels.erase(unsent);
    }
    QueueExchangeAction(ui, kExchangeActionCancel);
    cancels.push_back({exchange.serial, exchange.partner_name});
    exchange.partner_id = 0;
}

ExchangeEnd TakeExchangeEnd(UiState& ui, bool completed, std::string& partner_name) {
    ExchangeRecord& exchange = ui.exchange;
    ForgetUnansweredCancels(exchange);
    std::vector<SentExchangeCancel>& cancels = exchange.unanswered_cancels;
    // A completion while an exchange runs is that exchange's: the server answers a cancel with a cancelled end.
    // Only with none running is it the end of an exchange given up, which the server completed before it read the
    // cancel.
    if (!cancels.empty() && (!completed || !IsExchangeRunning(ui))) {
        // A cancel that has not gone out yet need not go out any more.
        partner_name = std::move(cancels.front().partner_name);
        DropStepsOf(exchange, cancels.front().exchange);
        cancels.erase(cancels.begin());
        return ExchangeEnd::GivenUp;
    }
    if (!IsExchangeRunning(ui)) return ExchangeEnd::None;
    partner_name = exchange.partner_name;
    DropStepsOf(exchange, exchange.serial);
    exchange.partner_id = 0;
    exchange.confirmed = false;
    exchange.locked = false;
    return ExchangeEnd::Running;
}

std::string ShortExchangePartnerName(const std::string& partner_name) {
    std::string name = partner_name.substr(0, partner_name.find('('));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}
