// The build's sample install (the tavri_sample_data_tree target writes it into <build>/sample-data) loaded the
// way start-up loads it: the asset catalogue from data/client, the main HD package from data. A suite that uses
// it adds `add_dependencies(<suite> tavri_sample_data_tree)`.
#pragma once

#include <filesystem>
#include <string>

#include "client/data/world/asset_catalogue.h"
#include "client/data/world/world_view.h"

std::filesystem::path SampleInstallRoot();
std::filesystem::path SampleDataFolder();  // data/client

// The catalogue (with the blank 64 x 64 start-up map) and HDCharacters.dat; false with the reader's text. The
// catalogue hands the start-up map's middle cell to `hand_over` as it does to the world at start-up.
bool LoadSampleInstall(WorldView& view, std::string& error, const AssetHandOverCallback& hand_over = {});
// The sample's mantle package (Mantle.dat) and crown package (OriginCrownStudy.dat), after LoadSampleInstall.
bool LoadSampleMantlesAndCrowns(WorldView& view, std::string& error);
