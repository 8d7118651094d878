// Loading the interface assets of the sample install, as start-up and every reload do, against reading the same
// files into memory and nothing more, measured in the same run; and its parts, to show where the time goes: the
// 63 image sets of Xint.dat, the six page pictures with the client's own credit pages, the baked damage font and
// the Tahoma check. Read the times as ratios against the reads.
//
// `BM_BleedTransparentPixels` treats icon-sized pictures as the item icons are treated before they are uploaded;
// its rate is in pixels per second, against a plain copy of the same pixels.
//
// Counters: `peak_rss_mib` the process's peak resident size so far, `allocations` per load.
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "bench/support/allocation_count.h"
#include "bench/support/sample_install.h"
#include "client/data/archives/data_folder_parent.h"
#include "client/data/interface/interface_sets.h"
#include "client/render/interface_assets/interface_assets.h"
#include "client/render/interface_assets/ui_textures.h"
#include "client/render/text/damage_font.h"
#include "client/render/text/text_measure.h"
#include "client/render/textures/argb_texture.h"
#include "client/render/textures/team_pages.h"

namespace {

namespace fs = std::filesystem;

// The archives and the font the load reads, each read whole (of DozurezUza.dat only the six pages).
std::uint64_t ReadInterfaceFiles(const fs::path& data_folder) {
    std::uint64_t total = 0;
    for (const char* archive : {"Xint.dat", "Tavri.dat", "misc.dat"}) {
        std::string bytes;
        if (platform::ReadFileBytes(data_folder / archive, bytes, kMaxDatArchiveSize)) total += bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    DatArchive pages;
    std::string error;
    if (OpenDatArchive(pages, GetDataFolderParent(data_folder) / kPageArchive, error)) {
        for (const InterfacePageSource& page : kInterfacePages) total += ReadDatEntry(pages, page.file, error).size();
    }
    std::string font;
    if (platform::ReadFileBytes(GetDataFolderParent(data_folder) / "fonts" / kDamageFontFile, font,
                                kDamageFontMaxBytes)) {
        total += font.size();
    }
    return total;
}

void BM_ReadInterfaceFiles(benchmark::State& state) {
    if (Install().root.empty()) return state.SkipWithError("no sample install");
    std::uint64_t bytes = 0;
    for (auto _ : state) bytes = ReadInterfaceFiles(Install().DataFolder());
    state.counters["bytes_read"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReadInterfaceFiles)->Unit(benchmark::kMillisecond);

void BM_LoadInterfaceAssets(benchmark::State& state) {
    if (Install().root.empty()) return state.SkipWithError("no sample install");
    UiState ui;
    std::string error;
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = AllocationCount();
        if (!LoadInterfaceAssets(ui, Install().DataFolder(), error)) {
            state.SkipWithError(error.c_str());
            break;
        }
        allocations = AllocationCount() - before;
    }
    state.counters["allocations"] = static_cast<double>(allocations);
    state.counters["peak_rss_mib"] = PeakResidentMiB();
    DestroyUiState(ui);
}
BENCHMARK(BM_LoadInterfaceAssets)->Unit(benchmark::kMillisecond);

void BM_LoadImageSets(benchmark::State& state) {
    if (Install().root.empty()) return state.SkipWithError("no sample install");
    UiState ui;
    std::string error;
    for (auto _ : state) {
        DatArchive xint;
        ui.image_cache.image_sets.clear();
        if (!OpenDatArchive(xint, Install().DataFolder() / kInterfaceArchive, error))
            return state.SkipWithError(error.c_str());
        for (const InterfaceSetSource& set : kInterfaceImageSets) {
            if (!LoadInterfaceImageSet(ui, xint, set.set, set.epf, set.pal, error))
                return state.SkipWithError(error.c_str());
        }
    }
}
BENCHMARK(BM_LoadImageSets)->Unit(benchmark::kMillisecond);

void BM_LoadPages(benchmark::State& state) {
    if (Install().root.empty()) return state.SkipWithError("no sample install");
    UiState ui;
    std::string error;
    for (auto _ : state) {
        DatArchive pages;
        ui.image_cache.named_images.clear();
        if (!OpenDatArchive(pages, Install().root / "data" / kPageArchive, error))
            return state.SkipWithError(error.c_str());
        for (const InterfacePageSource& page : kInterfacePages) {
            if (!LoadRgbaImage(ui, pages, page.file, page.page, error)) return state.SkipWithError(error.c_str());
        }
        for (int i = 1; i <= kTeamPageCount; ++i) {
            ArgbImage team;
            benchmark::DoNotOptimize(LoadTeamPage(i, team));
        }
    }
}
BENCHMARK(BM_LoadPages)->Unit(benchmark::kMillisecond);

void BM_BakeDamageFont(benchmark::State& state) {
    std::string font;
    if (!platform::ReadFileBytes(Install().root / "data" / "fonts" / kDamageFontFile, font, kDamageFontMaxBytes)) {
        return state.SkipWithError("no damage font");
    }
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(font.data()), font.size());
    for (auto _ : state) {
        DamageFontAtlas atlas;
        benchmark::DoNotOptimize(BakeDamageFont(bytes, atlas));
    }
}
BENCHMARK(BM_BakeDamageFont)->Unit(benchmark::kMillisecond);

void BM_TahomaCheck(benchmark::State& state) {
    UiState ui;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetTahomaFont(ui, 7, true));
        ReleaseTextEngineFonts(ui.glyph_cache);
    }
}
BENCHMARK(BM_TahomaCheck)->Unit(benchmark::kMillisecond);

// A round icon of `side` pixels with a soft rim, transparent around it.
ArgbImage Icon(std::uint32_t side) {
    ArgbImage icon;
    icon.width = icon.height = side;
    icon.pixels.resize(std::size_t{side} * side);
    const double r = side * 0.4;
    for (std::uint32_t y = 0; y < side; ++y) {
        for (std::uint32_t x = 0; x < side; ++x) {
            const double d = std::hypot(x + 0.5 - side / 2.0, y + 0.5 - side / 2.0);
            icon.pixels[std::size_t{y} * side + x] = d < r ? 0xFF000000u | (x * 7) << 16 | (y * 5) << 8 | 0x40 : 0;
        }
    }
    return icon;
}

void BM_BleedTransparentPixels(benchmark::State& state) {
    const ArgbImage icon = Icon(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        ArgbImage copy = icon;
        BleedTransparentPixels(copy);
        benchmark::DoNotOptimize(copy.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(icon.pixels.size()));
}
BENCHMARK(BM_BleedTransparentPixels)->Arg(32)->Arg(48)->ArgName("side");

void BM_CopyIconPixels(benchmark::State& state) {
    const ArgbImage icon = Icon(static_cast<std::uint32_t>(state.range(0)));
    for (auto _ : state) {
        ArgbImage copy = icon;
        benchmark::DoNotOptimize(copy.pixels.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(icon.pixels.size()));
}
BENCHMARK(BM_CopyIconPixels)->Arg(32)->Arg(48)->ArgName("side");

}  // namespace
