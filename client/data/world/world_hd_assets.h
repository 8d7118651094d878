// The world view's HD members as start-up, the self-test and the frame loop use them: the four HD character banks
// (main assets, mantles, head study, crowns), the RGBA preview package and the HD look registry.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "client/data/world/world_view.h"

inline constexpr std::int32_t kFirstHdMantleLook = 1000;
inline constexpr std::int32_t kLastHdMantleLook = 1162;
inline constexpr std::int32_t kFirstHdCrownLook = 1000;
inline constexpr std::int32_t kLastHdCrownLook = 1515;

// Main bank (HDCharacters.dat).
bool LoadHdAssetBank(WorldView& world, const std::filesystem::path& path, std::string& error);
bool IsHdAssetBankLoaded(const WorldView& world);
std::uint64_t GetHdSalonLookCount(const WorldView& world);
std::uint64_t GetHdModelLoadCount(const WorldView& world);
std::uint64_t GetHdCachedModelCount(const WorldView& world);
bool BenchmarkHdModelCache(WorldView& world, std::uint64_t& distinct, std::uint64_t& second_pass_loads);
bool ValidateHdAssetBank(WorldView& world, std::uint64_t& models, std::uint64_t& frames,
                         std::uint64_t& animated_palettes);

// Mantle bank (Mantle.dat); a mantle look is -1 (none) or 1000..1162 while the bank is loaded.
bool LoadMantleBank(WorldView& world, const std::filesystem::path& path, std::string& error);
bool ValidateMantleBank(WorldView& world, std::uint64_t& models, std::uint64_t& frames, std::uint64_t& cycles);
bool IsValidMantleLook(const WorldView& world, std::int32_t look);

bool LoadHeadStudyBank(WorldView& world, const std::filesystem::path& path, std::string& error);

// Crown bank (OriginCrownStudy.dat), serving the crown looks 1000..1515.
bool LoadCrownBank(WorldView& world, const std::filesystem::path& path, std::string& error);
bool IsCrownBankLoaded(const WorldView& world);

// Once per frame: trims the main, head-study, crown and mantle banks, in this order.
void TrimHdModelCaches(WorldView& world);

// Replaces the preview package; nothing changes on failure. The preview's held pose goes back to none (-1).
bool LoadHdPreview(WorldView& world, const std::filesystem::path& path, double scale, std::string& error);

// Replaces the look registry; the previous one stays on failure.
bool LoadHdLookRegistry(WorldView& world, const std::filesystem::path& path, std::string& error);
