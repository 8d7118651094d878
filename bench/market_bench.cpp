// Market replies: decoding the largest version-2 list reply (52 rows whose item names and sellers use all 120
// bytes, near the 16,000-byte limit) against a plain copy of the same bytes. "allocs/reply" counts what one
// decode allocates: the row vector, the texts longer than the string's own buffer, and nothing else.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/support/allocation_count.h"
#include "client/market/market_messages.h"

namespace {

std::vector<std::uint8_t> LargestListReply() {
    MarketReply reply;
    reply.kind = static_cast<std::uint8_t>(MarketRequestKind::SearchListings);
    reply.message.assign(120, 'm');
    reply.memberFlag = true;
    reply.serverTime = 1792920000;
    for (std::uint64_t i = 0; i < kMarketRowsMax; ++i) {
        MarketListing row;
        row.listingId = 9007199254740993ull + i;
        row.rowToken = i;
        row.quantity = 10;
        row.goldPrice = 2500;
        row.itemName.assign(120, static_cast<char>('a' + i % 26));
        row.seller.assign(120, 's');
        row.expiresAt = 1792925400;
        reply.rows.push_back(row);
    }
    return BuildMarketReply(reply, 2);
}

void BM_Baseline_CopyReply(benchmark::State& state) {
    const std::vector<std::uint8_t> payload = LargestListReply();
    std::vector<std::uint8_t> target(payload.size());
    for (auto _ : state) {
        std::memcpy(target.data(), payload.data(), payload.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_Baseline_CopyReply);

void BM_ParseMarketReply(benchmark::State& state) {
    const std::vector<std::uint8_t> payload = LargestListReply();
    MarketReply reply;
    const std::uint64_t before = AllocationCount();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ParseMarketReply(payload, reply));
    }
    state.counters["allocs/reply"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(state.iterations());
    state.counters["bytes/reply"] = static_cast<double>(payload.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * payload.size()));
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_ParseMarketReply);

}  // namespace
