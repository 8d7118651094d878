// The market window drawn on the sample install over the 704x480 software target, next to one full-target copy
// (a 704x480 texture) measured in the same run: the search list holding 52 rows with the detail pop-up open, the
// sell page and the buy page, each a whole DrawMarket with its texts drawn at once (the HD text pass off), and
// EllipsizeText on 120-byte names. A frame of a busy scene has 4 ms in all; the market should stay near 1.5 ms.
//
// Counters: `render_calls_per_frame` (fills, outlines, lines and copies the market hands the renderer, counted by
// wrapping those SDL functions at link time) and `allocs_per_frame`.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_interface.h"
#include "client/market/market_panel.h"
#include "client/render/text/text_measure.h"
#include "client/screens/market/market_drawing.h"
#include "client/screens/market/market_pages.h"
#include "client/ui/state/ui_clock.h"
#include "client/ui/state/ui_state_accessors.h"

namespace {

// Raised by the wrappers below and never reset, so a reader takes a snapshot and reports the
// difference.
std::uint64_t g_render_calls = 0;

}  // namespace

extern "C" {
// With the linker's wrap option, calls to SDL_X land in __wrap_SDL_X, and __real_SDL_X names SDL's
// own function. C linkage keeps these names unmangled so the linker can match them. Counting a
// further function takes a declaration, a wrapper and a linker option together, and each signature
// must equal SDL's.
int __real_SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect);
int __real_SDL_RenderFillRects(SDL_Renderer* renderer, const SDL_Rect* rects, int count);
int __real_SDL_RenderDrawRect(SDL_Renderer* renderer, const SDL_Rect* rect);
int __real_SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2);
int __real_SDL_RenderDrawLines(SDL_Renderer* renderer, const SDL_Point* points, int count);
int __real_SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                          const SDL_Rect* destination);
int __real_SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                           const SDL_FRect* destination);

int __wrap_SDL_RenderFillRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    ++g_render_calls;
    return __real_SDL_RenderFillRect(renderer, rect);
}
// One call counts once however many rectangles it carries, so the counter measures calls and not
// shapes.
int __wrap_SDL_RenderFillRects(SDL_Renderer* renderer, const SDL_Rect* rects, int count) {
    ++g_render_calls;
    return __real_SDL_RenderFillRects(renderer, rects, count);
}
int __wrap_SDL_RenderDrawRect(SDL_Renderer* renderer, const SDL_Rect* rect) {
    ++g_render_calls;
    return __real_SDL_RenderDrawRect(renderer, rect);
}
int __wrap_SDL_RenderDrawLine(SDL_Renderer* renderer, int x1, int y1, int x2, int y2) {
    ++g_render_calls;
    return __real_SDL_RenderDrawLine(renderer, x1, y1, x2, y2);
}
// Counts once for the whole strip of points, as with the rectangles.
int __wrap_SDL_RenderDrawLines(SDL_Renderer* renderer, const SDL_Point* points, int count) {
    ++g_render_calls;
    return __real_SDL_RenderDrawLines(renderer, points, count);
}
int __wrap_SDL_RenderCopy(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                          const SDL_Rect* destination) {
    ++g_render_calls;
    return __real_SDL_RenderCopy(renderer, texture, source, destination);
}
int __wrap_SDL_RenderCopyF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* source,
                           const SDL_FRect* destination) {
    ++g_render_calls;
    return __real_SDL_RenderCopyF(renderer, texture, source, destination);
}
}

namespace {

// Stands for the present moment in the panel. Row expiry times are set relative to it, so the
// listings lie in the future whatever the real date is.
constexpr std::uint64_t kServerTime = 1792920000;

// The index stands near the front, so names stay distinct after the cut. For index 0 the start is
// 37 bytes; four fillers of 23 bring it to 129, and the cut leaves 120. The text is plain ASCII,
// so cutting at a byte cannot split a character.
std::string LongName(std::size_t index) {
    std::string name = "Pedang Pusaka Kerajaan Tavri nomor " + std::to_string(index) + " ";
    while (name.size() < 120) name += "berukir emas dan perak ";
    name.resize(120);
    return name;
}

MarketListing BenchRow(std::size_t index) {
    MarketListing row;
    row.listingId = 1000 + index;
    row.rowToken = index;
    row.itemId = 5000 + static_cast<std::uint32_t>(index);
    row.quantity = 10;
    // The two prices rotate by index: row 0 has gold 2500 and cash 25, row 1 only gold 2501, row 2
    // only cash 25. No row is left without a price.
    row.goldPrice = index % 3 == 2 ? 0 : 2500 + static_cast<std::uint32_t>(index);
    row.cashPrice = index % 3 == 1 ? 0 : 25;
    row.look = static_cast<std::uint16_t>(400 + index * 7);
    row.itemName = LongName(index);
    row.seller = "PenjualNomor" + std::to_string(index);
    // Row 0 expires 5400 after the server time and row 51 8460 after it, so each row has a
    // different time left.
    row.expiresAt = kServerTime + 5400 + index * 60;
    return row;
}

// A live window answered with 52 rows, the pointer over the first row's item and its detail cached.
MarketPanel& LivePanel() {
    // Built once and kept for the program's run. The page benchmarks share this one panel and
    // change it, so each must set the fields that choose its page before drawing.
    static MarketPanel* panel = [] {
        auto* made = new MarketPanel();
        InitMarketPanel(*made);
        made->open = true;
        made->live = true;
        made->member = true;
        made->serverTime = kServerTime;
        for (std::size_t i = 0; i < 52; ++i) made->rows.push_back(BenchRow(i));
        for (std::size_t i = 0; i < 20; ++i) made->sellableItems.push_back(BenchRow(i));
        made->chosenListing = made->rows[0];
        std::string detail = made->rows[0].itemName;
        for (int line = 0; line < 12; ++line) detail += "\nSerangan +" + std::to_string(line) + ", tahan lama, ringan.";
        // Stored under the key that the pop-up benchmark puts in hoverKey; the two must come from
        // the same arguments or the text would not be found. The text is the item name and twelve
        // more lines, +0 to +11.
        made->detailCache[MarketDetailKey(0, made->rows[0])] = detail;
        return made;
    }();
    return *panel;
}

// Changes the shared sample interface, and is called by each benchmark that needs it because a
// filter may run any of them alone. The clock stands still at 1000000, so nothing that depends on
// it varies between frames.
void SetUp(SampleInterface& s) {
    SetUiClockForTest([] { return std::uint64_t{1000000}; });
    InstallTextMeasurer(s.ui);
    s.ui.glyph_cache.hd_text_pass = false;
}

// Whole frames of DrawMarket on one page; the first frame fills the caches.
void DrawFrames(benchmark::State& state, MarketPanel& panel) {
    SampleInterface& s = Sample();
    if (!s.loaded) return state.SkipWithError("no sample install");
    SetUp(s);
    const auto frame = [&] {
        // Emptied before each frame so that rectangles from earlier frames cannot pile up or
        // affect the next one.
        GetOcclusionRects(s.ui).clear();
        DrawMarket(panel, s.target.renderer, s.ui);
        // SDL may queue render commands; flushing makes the software renderer do the work inside
        // the timed frame.
        SDL_RenderFlush(s.target.renderer);
    };
    // Must come before the two snapshots, or the one-time cost of filling the caches would be
    // spread over the averages.
    frame();
    const std::uint64_t calls = g_render_calls;
    const std::uint64_t allocations = AllocationCount();
    for (auto _ : state) frame();
    const auto frames = static_cast<double>(state.iterations());
    state.counters["render_calls_per_frame"] = static_cast<double>(g_render_calls - calls) / frames;
    state.counters["allocs_per_frame"] = static_cast<double>(AllocationCount() - allocations) / frames;
}

void BM_Baseline_FullTargetCopy(benchmark::State& state) {
    SampleInterface& s = Sample();
    // The same size as the target, so the copy needs no scaling. It is created and destroyed
    // outside the timed loop.
    SDL_Texture* texture =
        SDL_CreateTexture(s.target.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 704, 480);
    for (auto _ : state) {
        benchmark::DoNotOptimize(SDL_RenderCopy(s.target.renderer, texture, nullptr, nullptr));
        SDL_RenderFlush(s.target.renderer);
    }
    SDL_DestroyTexture(texture);
}
BENCHMARK(BM_Baseline_FullTargetCopy)->Unit(benchmark::kMicrosecond);

void BM_DrawMarketList52WithPopup(benchmark::State& state) {
    MarketPanel& panel = LivePanel();
    panel.tab = 0;
    // The buy page benchmark leaves this flag set on the shared panel, so the list has to clear
    // it.
    panel.buyPageOpen = false;
    panel.mouseX = 120;
    panel.mouseY = 205;
    // Hover state is written directly, as no mouse events are sent here. With hoverTick 0 and the
    // clock fixed at 1000000, the pointer counts as having rested on the row for a long time.
    panel.hoverKey = MarketDetailKey(0, panel.rows[0]);
    panel.hoverTick = 0;
    DrawFrames(state, panel);
}
BENCHMARK(BM_DrawMarketList52WithPopup)->Unit(benchmark::kMicrosecond);

void BM_DrawMarketSellPage(benchmark::State& state) {
    MarketPanel& panel = LivePanel();
    panel.tab = 1;
    // A point outside the target, so no row or button lies under the pointer.
    panel.mouseX = -1;
    panel.mouseY = -1;
    DrawFrames(state, panel);
}
BENCHMARK(BM_DrawMarketSellPage)->Unit(benchmark::kMicrosecond);

void BM_DrawMarketBuyPage(benchmark::State& state) {
    MarketPanel& panel = LivePanel();
    // The buy page uses the same tab as the list; only buyPageOpen tells them apart.
    panel.tab = 0;
    panel.buyPageOpen = true;
    panel.mouseX = -1;
    panel.mouseY = -1;
    DrawFrames(state, panel);
}
BENCHMARK(BM_DrawMarketBuyPage)->Unit(benchmark::kMicrosecond);

void BM_EllipsizeText120ByteNames(benchmark::State& state) {
    SampleInterface& s = Sample();
    SetUp(s);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < 52; ++i) names.push_back(LongName(i));
    // Runs every name once with the arguments used below, so first-time work on these texts falls
    // outside the timing.
    for (const std::string& name : names) EllipsizeText(s.ui, name, 149, 8);
    std::size_t index = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(EllipsizeText(s.ui, names[index], 149, 8));
        // Steps through the 52 names and returns to 0 after 51, so one iteration is one name and
        // successive calls never repeat the same text.
        index = (index + 1) % names.size();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
}
BENCHMARK(BM_EllipsizeText120ByteNames);

}  // namespace
