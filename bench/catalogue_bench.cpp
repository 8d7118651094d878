// The whole asset catalogue over the sample install, against reading the same archive files into memory and
// nothing more (the floor that any loader pays), measured in the same run. Read the two times as a ratio: what
// the catalogue adds to the reads is parsing, checking and moving the banks into place.
//
// Counters: `bytes_read` is what the load reads from disk, `world_bytes` what the world view holds afterwards,
// `peak_rss_mib` the process's peak resident size so far (the load's peak memory, as the benchmark holds nothing
// else of size). The sample install is the build's (`<build>/sample-data`), or $TAVRI_SAMPLE_DATA, or, when
// neither exists, written anew into a temporary folder first.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "bench/support/sample_install.h"
#include "client/data/world/asset_catalogue.h"
#include "platform/fs.h"

namespace {

namespace fs = std::filesystem;

// The archives the catalogue opens, each read whole.
std::uint64_t ReadArchives(const fs::path& data_folder) {
    std::uint64_t total = 0;
    for (const fs::path& path : {data_folder / "Tile.dat", data_folder / ".." / "MapExt.dat", data_folder / "char.dat",
                                 data_folder / "Tavri.dat", data_folder / ".." / "DozurezUza.dat",
                                 data_folder / "mon.dat", data_folder / "misc.dat"}) {
        std::string bytes;
        if (platform::ReadFileBytes(path, bytes, kMaxDatArchiveSize)) total += bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    return total;
}

std::uint64_t BankBytes(const SpriteBank& bank) {
    return bank.epf_bytes.size() + bank.palettes.size() * sizeof(Palette) + bank.frame_palettes.size() * 2;
}

std::uint64_t WorldBytes(const WorldView& world) {
    std::uint64_t total = 0;
    for (const CharacterPartSlot& slot : world.parts) total += BankBytes(slot.bank);
    for (const SpriteBank* bank :
         {&world.tile_bank, &world.object_tile_bank, &world.extension_tile_bank, &world.extension_object_tile_bank,
          &world.armor_bank, &world.head_special_bank, &world.bow_body_bank, &world.weapon_motion_bank,
          &world.costume_effect_bank, &world.creature_bank, &world.mount_bank, &world.rider_bank, &world.item_bank,
          &world.emote_bank, &world.dead_sign_bank}) {
        total += BankBytes(*bank);
    }
    return total + world.ghost.pixels.size() + world.map_grid.cells.size() * sizeof(MapCell);
}

void BM_ReadArchiveFiles(benchmark::State& state) {
    if (Install().root.empty()) return state.SkipWithError("no sample install");
    std::uint64_t bytes = 0;
    for (auto _ : state) bytes = ReadArchives(Install().DataFolder());
    state.counters["bytes_read"] = static_cast<double>(bytes);
}
BENCHMARK(BM_ReadArchiveFiles)->Unit(benchmark::kMillisecond);

// `with_extension` 0 leaves out DozurezUza.dat (a scratch copy of the install without it), to show its share.
void BM_LoadAssetCatalogue(benchmark::State& state) {
    if (Install().root.empty()) return state.SkipWithError("no sample install");
    fs::path data_folder = Install().DataFolder();
    fs::path scratch;
    if (state.range(0) == 0) {
        // Links to everything but the extension archive; the ghost then comes from the sprites folder.
        scratch = platform::MakePrivateTempFolder("tavri-bench-");
        fs::create_directories(scratch / "data" / "client");
        fs::create_directories(scratch / "data" / "sprites");
        for (const auto& entry : fs::directory_iterator(data_folder)) {
            fs::create_symlink(entry.path(), scratch / "data" / "client" / entry.path().filename());
        }
        fs::create_symlink(Install().root / "data" / "MapExt.dat", scratch / "data" / "MapExt.dat");
        fs::create_symlink(Install().root / "data" / "sprites" / "death_ghost.bmp",
                           scratch / "data" / "sprites" / "death_ghost.bmp");
        data_folder = scratch / "data" / "client";
    }
    WorldView world;
    std::string error;
    for (auto _ : state) {
        if (!LoadAssetCatalogue(world, data_folder, data_folder / "char.dat", {}, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["world_bytes"] = static_cast<double>(WorldBytes(world));
    state.counters["peak_rss_mib"] = PeakResidentMiB();
    DestroyWorldView(world);
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
}
BENCHMARK(BM_LoadAssetCatalogue)->Arg(1)->Arg(0)->ArgName("with_extension")->Unit(benchmark::kMillisecond);

}  // namespace
