// Fills the asset side of the world view from the data folder in one pass: map tiles and objects, the map
// extension, the start-up map, every character part and equipment bank, ghost and emote sprites, the extension
// archive's sprites and configuration files, creatures and item icons. Start-up runs it once, the frame loop again
// when the player reloads the data folder's assets, the self-test on scratch world views.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "client/data/world/world_view.h"

// The last step of a load belongs to the world model: clear every entity and place the local character at the
// given cell (the middle of the new map). The caller supplies it, since the data layer knows no entities.
using AssetHandOverCallback = std::function<void(WorldView& world, std::int32_t cell_x, std::int32_t cell_y)>;

// `character_data` is the archive of BODY, Head and HEADSP (`--character-data`, else the data folder's char.dat);
// `startup_map` is the `--map` file or empty. Every failure ends the load with its text, and the world view then
// holds whatever was loaded before it. The archives are read entry by entry; no file stays open afterwards.
bool LoadAssetCatalogue(WorldView& world, const std::filesystem::path& data_folder,
                        const std::filesystem::path& character_data, const std::filesystem::path& startup_map,
                        std::string& error, const AssetHandOverCallback& hand_over = {});

// The counts the summary of a successful load holds for the world view as it is now.
AssetSummary SummarizeWorldAssets(const WorldView& world);
