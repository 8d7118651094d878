/*
 * Loads, checks and trims the HD artwork held in the world view. The character banks share one set
 * of HdCharacterBank functions, and the wrappers here choose the bank each call works on. The
 * preview and the look registry follow another path: a local object is filled first, and only
 * after a successful read are the old textures destroyed and the new data moved in.
 */
#include "client/data/world/world_hd_assets.h"

#include <cmath>

bool LoadHdAssetBank(WorldView& world, const std::filesystem::path& path, std::string& error) {
    return LoadHdCharacterBank(world.hd_bank, path, error);
}

bool IsHdAssetBankLoaded(const WorldView& world) {
    return world.hd_bank.loaded;
}

std::uint64_t GetHdSalonLookCount(const WorldView& world) {
    return world.hd_bank.salon_map.size();
}

std::uint64_t GetHdModelLoadCount(const WorldView& world) {
    // A counter kept by the bank, while GetHdCachedModelCount gives the cache's size at the moment
    // of the call, so the two may differ.
    return world.hd_bank.models_loaded;
}

std::uint64_t GetHdCachedModelCount(const WorldView& world) {
    return world.hd_bank.model_cache.size();
}

bool BenchmarkHdModelCache(WorldView& world, std::uint64_t& distinct, std::uint64_t& second_pass_loads) {
    return BenchmarkHdCharacterBank(world.hd_bank, distinct, second_pass_loads);
}

bool ValidateHdAssetBank(WorldView& world, std::uint64_t& models, std::uint64_t& frames,
                         std::uint64_t& animated_palettes) {
    return ValidateHdCharacterBank(world.hd_bank, models, frames, animated_palettes);
}

bool LoadMantleBank(WorldView& world, const std::filesystem::path& path, std::string& error) {
    return LoadHdCharacterBank(world.mantle_bank, path, error);
}

bool ValidateMantleBank(WorldView& world, std::uint64_t& models, std::uint64_t& frames, std::uint64_t& cycles) {
    return ValidateHdCharacterBank(world.mantle_bank, models, frames, cycles);
}

bool IsValidMantleLook(const WorldView& world, std::int32_t look) {
    // No mantle is accepted before the bank is looked at, so -1 passes even with no bank loaded.
    if (look == -1) return true;
    return world.mantle_bank.loaded && look >= kFirstHdMantleLook && look <= kLastHdMantleLook;
}

bool LoadHeadStudyBank(WorldView& world, const std::filesystem::path& path, std::string& error) {
    return LoadHdCharacterBank(world.head_study_bank, path, error);
}

bool LoadCrownBank(WorldView& world, const std::filesystem::path& path, std::string& error) {
    return LoadHdCharacterBank(world.crown_bank, path, error);
}

bool IsCrownBankLoaded(const WorldView& world) {
    return world.crown_bank.loaded;
}

void TrimHdModelCaches(WorldView& world) {
    for (HdCharacterBank* bank : {&world.hd_bank, &world.head_study_bank, &world.crown_bank, &world.mantle_bank}) {
        EvictHdModels(*bank);
    }
}

bool LoadHdPreview(WorldView& world, const std::filesystem::path& path, double scale, std::string& error) {
    // NaN compares false with both limits and would slip through without the isfinite test. The
    // limits themselves pass: 0.5 and 1.0 are accepted, 0.49 is refused before the file is read.
    if (!std::isfinite(scale) || scale < 0.5 || scale > 1.0) {
        error = "HD preview scale must be 0.5..1.0.";
        return false;
    }
    HdRgbaPackage package;
    if (!LoadHdRgbaPackage(path, package, error)) return false;
    // Must come before the move, which overwrites the old package and with it the handles needed
    // to destroy its textures.
    DestroyHdRgbaTextures(world.hd_preview.package);
    world.hd_preview.package = std::move(package);
    world.hd_preview.scale = static_cast<float>(scale);
    world.hd_preview.pose = -1;
    return true;
}

bool LoadHdLookRegistry(WorldView& world, const std::filesystem::path& path, std::string& error) {
    HdLookRegistry registry;
    if (!ReadHdLookRegistry(path, registry, error)) return false;
    // Reached only after a good read; the old textures go while the registry still refers to them.
    DestroyHdLookRegistryTextures(world.hd_look_registry);
    world.hd_look_registry = std::move(registry);
    return true;
}
