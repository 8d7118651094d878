// Any reply payload: the decoder either refuses it and leaves its output alone, or decodes it so that the
// server's writer gives back exactly the same bytes; a panel waiting for that very reply applies it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "client/market/market_messages.h"
#include "client/market/market_panel.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> input(data, size);
    MarketReply untouched;
    untouched.kind = 99;
    untouched.message = "x";
    MarketReply reply = untouched;
    if (!ParseMarketReply(input, reply)) {
        if (!(reply == untouched)) std::abort();
        return 0;
    }
    if (BuildMarketReply(reply, data[0]) != std::vector<std::uint8_t>(input.begin(), input.end())) std::abort();

    MarketPanel panel;
    panel.live = true;
    SetMarketCallbacks(
        panel, [] { return true; },
        [](const std::vector<std::uint8_t>& request) { return request.size() == kMarketRequestSize; });
    panel.pending = true;
    panel.pendingKind = reply.kind;
    panel.pendingId = reply.requestId;
    panel.tab = data[2] % 5;
    if (!ApplyMarketReply(panel, input) || panel.member != (reply.status == 0 && reply.memberFlag)) std::abort();
    return 0;
}
