// The live market window's input: HandleMarketEvent on a list of 52 rows (the most a reply holds) in each of the
// four sort orders, with a search text that most names hold. Motion, wheel and the clicks on rows and the scroll
// bar each filter and sort the rows anew. "time/event" is the mean time of one event of the cycle; the budget is
// 20 us an event.
#include <SDL_events.h>
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "client/screens/market/market_event_routing.h"
#include "client/screens/market/market_input.h"
#include "client/ui/state/ui_state.h"

namespace {

SDL_Event Event(std::uint32_t type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

struct Step {
    SDL_Event event;
    std::int32_t x;
    std::int32_t y;
};

std::array<Step, 6> Cycle() {
    SDL_Event press = Event(SDL_MOUSEBUTTONDOWN);
    press.button.button = SDL_BUTTON_LEFT;
    press.button.clicks = 1;
    SDL_Event release = Event(SDL_MOUSEBUTTONUP);
    release.button.button = SDL_BUTTON_LEFT;
    SDL_Event down = Event(SDL_MOUSEWHEEL);
    down.wheel.y = -1;
    SDL_Event up = Event(SDL_MOUSEWHEEL);
    up.wheel.y = 1;
    return {{
        {Event(SDL_MOUSEMOTION), 120, 210},
        {down, 200, 250},
        {up, 200, 250},
        {press, 460, 300},  // the scroll bar's down arrow
        {release, 460, 300},
        {press, 420, 320},  // "Berikutnya": 52 rows are no full page of 24, so nothing is sent
    }};
}

void BM_HandleLiveMarketEvent(benchmark::State& state) {
    UiState ui;
    MarketPanel panel;
    InitMarketPanel(panel);
    SetMarketCallbacks(
        panel, [] { return true; }, [](const std::vector<std::uint8_t>&) { return true; });
    OpenMarket(panel, ui, true);
    panel.pending = false;
    for (std::uint64_t i = 0; i < kMarketRowsMax; ++i) {
        MarketListing row;
        row.listingId = 9007199254740993ull + i * 7919 % 52;
        row.itemId = static_cast<std::uint32_t>(i + 1);
        row.itemType = static_cast<std::uint16_t>(i % 20);
        row.quantity = 5;
        row.goldPrice = static_cast<std::uint32_t>((i * 37) % 11) * 1000;
        row.cashPrice = static_cast<std::uint32_t>((i * 13) % 7) * 10;
        row.itemName = "Barang Pasar Nomor " + std::to_string((i * 29) % 52);
        row.seller = "Penjual";
        panel.rows.push_back(row);
    }
    panel.searchText = "barang";
    panel.sortMode = static_cast<std::int32_t>(state.range(0));
    const std::array<Step, 6> cycle = Cycle();
    std::size_t events = 0;
    for (auto _ : state) {
        for (const Step& step : cycle) {
            benchmark::DoNotOptimize(
                HandleMarketEvent(panel, step.event, PackMarketMousePosition(step.x, step.y), ui, 0, true));
        }
        events += cycle.size();
    }
    state.counters["time/event"] =
        benchmark::Counter(static_cast<double>(events), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetItemsProcessed(static_cast<std::int64_t>(events));
    state.SetLabel(std::array{"newest", "gold cheapest", "cash cheapest", "item name"}[state.range(0)]);
}
BENCHMARK(BM_HandleLiveMarketEvent)->DenseRange(0, 3);

}  // namespace
