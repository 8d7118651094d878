// A release's own Tavri.tca, made the way docs/packaging.md tells a packager to: tavri-pack-assets with the build's
// key over a folder laid out like an install (data/ with data/client/, and config/), then the client started on it
// in a folder that holds only what the installer puts there. The data folder packed by itself, and a package packed
// with another key than the client's (a release built for another system with other settings), are the mistakes
// the client must refuse at once.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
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

TEST(ReleasePackage, AFolderLaidOutLikeAnInstallStartsAndTheDataFolderAloneOrAnotherKeyIsRefused) {
    struct Case {
        const char* packed;  // the folder given to the packer, inside the release folder
        bool other_key;      // packed with a key that differs from the client's in one bit
        int code;
        const char* line;
    } cases[] = {
        {".", false, 0, "[Startup] first-frame-ms="},
        {"data", false, 1, "ERROR: Paket aset tidak memuat data client atau konfigurasi wajib.\n"},
        {".", true, 1, "ERROR: Dekripsi aset gagal (0x00000000). File: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.packed) + (c.other_key ? " with another key" : ""));
        StagedInstall install;
        // The install holds the program, the maps folder and the package below; nothing loose to fall back on.
        for (const char* loose : {"data", "config", "Tavri.tca"}) fs::remove_all(install.Root() / loose);

        const fs::path release = install.Scratch("release");
        StageReleaseFolder(release);
        const fs::path key = install.Scratch("release.key");
        std::array<std::uint8_t, 32> key_bytes = kAssetPackageKey;
        if (c.other_key) key_bytes[0] ^= 0x01;
        std::ofstream(key, std::ios::binary).write(reinterpret_cast<const char*>(key_bytes.data()), key_bytes.size());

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
