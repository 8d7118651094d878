/*
 * Joins the sample tree's folder names onto the build folder and passes the resulting paths to the
 * client's loaders, where the first load that fails ends the sequence.
 */
#include "tests/support/sample_install.h"

#include "client/data/world/world_hd_assets.h"
#include "tests/support/build_folders.h"

std::filesystem::path SampleInstallRoot() {
    return BuildFolder() / "sample-data";
}

std::filesystem::path SampleDataFolder() {
    return SampleInstallRoot() / "data" / "client";
}

bool LoadSampleInstall(WorldView& view, std::string& error, const AssetHandOverCallback& hand_over) {
    const std::filesystem::path data = SampleDataFolder();
    // The parent of data/client is data, where HDCharacters.dat lies; a failed catalogue leaves
    // that package unread.
    return LoadAssetCatalogue(view, data, data / "char.dat", {}, error, hand_over) &&
           LoadHdAssetBank(view, data.parent_path() / "HDCharacters.dat", error);
}

bool LoadSampleMantlesAndCrowns(WorldView& view, std::string& error) {
    const std::filesystem::path data = SampleInstallRoot() / "data";
    return LoadMantleBank(view, data / "Mantle.dat", error) &&
           LoadCrownBank(view, data / "OriginCrownStudy.dat", error);
}
