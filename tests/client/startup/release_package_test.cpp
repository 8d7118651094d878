// A release's own Tavri.tca, made the way docs/packaging.md tells a packager to: tavri-pack-assets with the build's
// key over a folder laid out like an install (data/ with data/client/, and config/), then the client started on it
// in a folder that holds only what the installer puts there. The data folder packed by itself is the mistake the
// client must refuse at once.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "client/data/archives/format_keys.h"
#include "tests/client/startup/staged_install.h"

namespace fs = std::filesystem;

namespace {

// The sample install's data/ and config/ under `folder`, as a release keeps its game data before packing it.
void StageReleaseFolder(const fs::path& folder) {
    fs::create_directories(folder);
    for (const char* part : {"data", "config"}) {
#ifdef _WIN32
        fs::copy(kSampleInstall / part, folder / part, fs::copy_options::recursive);
#else
        fs::copy(kSampleInstall / part, folder / part,
                 fs::copy_options::recursive | fs::copy_options::create_hard_links);
#endif
    }
}

TEST(ReleasePackage, AFolderLaidOutLikeAnInstallStartsAndTheDataFolderAloneIsRefused) {
    struct Case {
        const char* packed;  // the folder given to the packer, inside the release folder
        int code;
        const char* line;
    } cases[] = {
        {".", 0, "[Startup] first-frame-ms="},
        {"data", 1, "ERROR: Paket aset tidak memuat data client atau konfigurasi wajib.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.packed);
        StagedInstall install;
        // The install holds the program, the maps folder and the package below; nothing loose to fall back on.
        for (const char* loose : {"data", "config", "Tavri.tca"}) fs::remove_all(install.Root() / loose);

        const fs::path release = install.Scratch("release");
        StageReleaseFolder(release);
        const fs::path key = install.Scratch("release.key");
        std::ofstream(key, std::ios::binary)
            .write(reinterpret_cast<const char*>(kAssetPackageKey.data()), kAssetPackageKey.size());

        const ProgramRun pack =
            RunProgram(BuildProgram("tavri-pack-assets"),
                       {"--key-file", platform::PathText(key), platform::PathText(release / c.packed), "Tavri.tca"},
                       install.Root());
        ASSERT_EQ(pack.code, 0) << pack.output;

        const ProgramRun run = install.Run({"--startup-check"});
        EXPECT_EQ(run.code, c.code) << run.output;
        EXPECT_TRUE(Contains(run.output, c.line)) << run.output;
        EXPECT_TRUE(install.TempEmpty());
    }
}

}  // namespace
