// The client program as a player and the build's checks run it: every early end of its start-up with its own line
// and exit code, the run kinds that end before the game window, and nothing left in the temporary folder.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <string>

#include "client/data/archives/dat_archive.h"
#include "tests/client/startup/staged_install.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/effect_archive_writer.h"
#include "tools/datakit/hd_registry_writer.h"
#include "tools/datakit/hd_sample.h"

namespace fs = std::filesystem;

namespace {

// One row describes one run. `prepare` changes a fresh install first, then `arguments` is called
// on that same install so that it can name paths inside it. Plain function pointers suffice
// because the table's lambdas capture nothing.
struct EarlyFailure {
    const char* name;
    // False in the rows whose `prepare` removes or rewrites a loose file under `data`, so that the
    // client reads those files and not the package.
    bool package;
    void (*prepare)(const StagedInstall& install);
    Arguments (*arguments)(const StagedInstall& install);
    // Matched as a part of the output, not as the whole of it. A text ending in a line feed also
    // pins the end of its line; one without it stops where text that varies from run to run
    // follows, such as a path.
    const char* line;
};

void Nothing(const StagedInstall&) {}
Arguments NoArguments(const StagedInstall&) {
    return {};
}
// The client starts in the `work` folder and not in the install, so the data folder is passed as a
// full path.
Arguments DataRoot(const StagedInstall& install) {
    return {"--data-root", platform::PathText(install.DataFolder())};
}

// Each name becomes part of a test name, so it must be unique and made of letters, digits or
// underscores.
const EarlyFailure kEarlyFailures[] = {
    {"InvalidProfile", true, Nothing,
     [](const StagedInstall&) -> Arguments {
         // Upper case is refused: the value must match `hd` exactly. This is also the one row
         // whose line lacks the `ERROR: ` prefix, which turns on the extra check in the test body.
         return {"--graphics-profile", "HD"};
     },
     "Graphics profile must be classic or hd.\n"},
    {"StudyOutsideAnOfflinePreview", true, Nothing,
     [](const StagedInstall&) -> Arguments {
         // No file `x` exists, yet the expected line is about the mode, so the mode has to be
         // checked before the file is looked for.
         return {"--mantle-preview", "x"};
     },
     "ERROR: Mantle/effect asset studies require an offline preview.\n"},
    {"MissingHdAssets", true, Nothing,
     [](const StagedInstall& install) -> Arguments {
         // Nothing creates `none.dat` in the scratch folder, so the option names a missing
         // package.
         return {"--hd-assets", platform::PathText(install.Scratch("none.dat"))};
     },
     "ERROR: Paket HD tidak ditemukan.\n"},
    {"TwoHdPreviewSources", true, Nothing,
     [](const StagedInstall&) -> Arguments {
         // Neither file exists. The expected line is about giving both options, so the conflict
         // must be found before either is opened.
         return {"--full-ui-demo", "--hd-character-bank", "a.dat", "--hd-look-registry", "b.txt"};
     },
     "ERROR: Pilih satu paket contoh atau registry HD.\n"},
    {"GraphicsChoiceWithoutHdPackage", false,
     [](const StagedInstall& install) { install.Remove("data/HDCharacters.dat"); },
     [](const StagedInstall& install) {
         return ArgumentList({{"--graphics-choice-preview"}, DataRoot(install)});
     },
     "ERROR: Preview Old / New memerlukan paket karakter New.\n"},
    {"OnlineHdPreviewInADemo", true, Nothing,
     [](const StagedInstall&) -> Arguments {
         return {"--hd-online-preview", "--full-ui-demo"};
     },
     "ERROR: Online HD preview requires a character bank and ordinary live login mode.\n"},
    {"HdPreviewSourceWithoutDemo", true, Nothing,
     [](const StagedInstall&) -> Arguments {
         // The same option as in the row with two sources, but alone and without `--full-ui-demo`,
         // so the missing demo mode is what ends the run.
         return {"--hd-look-registry", "b.txt"};
     },
     "ERROR: HD character preview requires --full-ui-demo (offline preview).\n"},
    {"ServerIniWithABadHost", true,
     [](const StagedInstall& install) { install.Replace("config/server.ini", "host=256.1.1.1\nport=2000\n"); },
     NoArguments, "ERROR: Konfigurasi server.ini tidak valid. Periksa IP/domain dan port (1-65535).\n"},
    {"PackageWithAFlippedByte", true,
     [](const StagedInstall& install) {
         // Flips the lowest bit of the middle byte and keeps the length, so the failure comes from
         // the content and not from a short file. The bytes are changed in memory and written
         // through Replace, which leaves the linked sample as it was.
         std::string bytes = TempFolder::Read(install.Root() / "Tavri.tca");
         bytes[bytes.size() / 2] = static_cast<char>(bytes[bytes.size() / 2] ^ 0x01);
         install.Replace("Tavri.tca", bytes);
     },
     NoArguments, "ERROR: Dekripsi aset gagal (0x00000000). File: "},
    {"NoInterfaceText", false, [](const StagedInstall& install) { install.Remove("data/DozurezUza.dat"); }, DataRoot,
     "ERROR: DozurezUza.dat untuk UI login: Tidak dapat membuka arsip DAT: "},
    {"DamagedEffectArchive", false,
     [](const StagedInstall& install) {
         EffectArchiveSpec spec = MakeSampleEffects();
         // With one palette entry fewer than there are frames, EFFECT.FRM no longer agrees with
         // the frame count of EFFECT.EPF.
         spec.frame_palettes.pop_back();
         std::string error;
         // The staged file may be a hard link to the build's sample, so its name is removed before
         // the archive is written; writing through the link would change the sample for every
         // other test.
         install.Remove("data/client/efx.dat");
         // A failed ASSERT returns from this lambda alone. The failure is recorded, but the test
         // body still goes on to run the client.
         ASSERT_TRUE(SaveEffectArchive(install.DataFolder(), spec, error)) << error;
     },
     DataRoot, "ERROR: EFFECT.FRM tidak cocok dengan jumlah frame EFFECT.EPF.\n"},
};

// GoogleTest finds this by argument-dependent lookup when it prints a parameter. Without it, a row
// would be shown as raw bytes, pointer values included.
void PrintTo(const EarlyFailure& c, std::ostream* out) {
    *out << c.name;
}

// Carries the parameter type alone. The install is built in the test body because its constructor
// needs the row's `package` value.
class EarlyFailureTest : public testing::TestWithParam<EarlyFailure> {};

TEST_P(EarlyFailureTest, EndsWithItsLineAndLeavesNothingBehind) {
    const EarlyFailure& c = GetParam();
    StagedInstall install(c.package);
    // Must come before the arguments are built and the client is run, since both use the install
    // as the row left it.
    c.prepare(install);
    const ProgramRun run = install.Run(c.arguments(install));
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, c.line)) << run.output;
    // `rfind` with position 0 can match at the very start alone, so this is a prefix test. A row
    // whose expected line has no `ERROR: ` prefix must not print such a line anywhere else either.
    if (std::string(c.line).rfind("ERROR: ", 0) != 0) {
        EXPECT_FALSE(Contains(run.output, "ERROR: ")) << run.output;
    }
    EXPECT_TRUE(install.TempEmpty());
}

// The generator puts the row's name in place of its index, so a failure reads `.../InvalidProfile`
// rather than `.../0`, and adding a row does not rename the others.
INSTANTIATE_TEST_SUITE_P(ClientStartup, EarlyFailureTest, testing::ValuesIn(kEarlyFailures),
                         [](const testing::TestParamInfo<EarlyFailure>& param) { return param.param.name; });

TEST(ClientStartup, AnOrdinaryStartShowsEveryStageAndReachesTheGameWindow) {
    StagedInstall install;
    const ProgramRun run = install.Run({"--startup-check"});
    EXPECT_EQ(run.code, 0) << run.output;
    // Each search starts at the previous hit, so the stages must appear in this order; other
    // output may stand between them.
    std::size_t at = 0;
    for (const char* stage :
         {"stage=Tavri Classic - Memuat aset...\n", "stage=Tavri Classic - Memuat peta dan karakter...\n",
          "stage=Tavri Classic - Memuat tampilan...\n", "stage=Tavri Classic - Memuat efek dan suara...\n",
          "stage=Tavri Classic - Siap...\n"}) {
        const std::size_t found = run.output.find(stage, at);
        ASSERT_NE(found, std::string::npos) << stage << run.output;
        at = found;
    }
    EXPECT_TRUE(Contains(run.output, "[Startup] embedded loading scene ready\n")) << run.output;
    EXPECT_TRUE(Contains(run.output, "HD ASSETS: indexed character and equipment profiles; Classic heads retained.\n"));
    // The range includes both ends: 1515 - 1000 + 1 = 516.
    EXPECT_TRUE(Contains(run.output, "CROWN: 516 look siap pada ID 1000..1515.\n"));
    EXPECT_FALSE(Contains(run.output, "ERROR: ")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

// Checks the saved picture by single pixels: two in the filled part of the bar, two in the rest
// and one above it.
TEST(ClientStartup, TheLoadingCaptureSavesTheWindowWithTheBarAtThirtyFivePerCent) {
    StagedInstall install;
    const fs::path bmp = install.Scratch("out.bmp");
    const ProgramRun run =
        install.Run({"--startup-check", "--ui-page", "loading-art", "--capture", platform::PathText(bmp)});
    // An ASSERT, because without a finished run there is no picture to load below.
    ASSERT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "LOADING CAPTURE OK: " + platform::PathText(bmp) + "\n")) << run.output;
    // The capture lies beside the `tmp` folder and not in it, so it does not count as something
    // left behind.
    EXPECT_TRUE(install.TempEmpty());

    // The window opens at the size of window.ini, 968x660: the logical screen scaled by 1.375.
    SDL_Surface* loaded = SDL_LoadBMP(platform::PathText(bmp).c_str());
    ASSERT_NE(loaded, nullptr) << SDL_GetError();
    // The pixel reader below takes 32 bits per pixel with the colour in the low 24, whatever
    // layout the loaded BMP has.
    SDL_Surface* picture = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(loaded);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->w, 968);
    EXPECT_EQ(picture->h, 660);
    // Turns logical coordinates into window pixels by 11/8 = 1.375, rounding down: x 297 becomes
    // 408 and 301 becomes 413. The pitch is in bytes, so it is divided by 4 to step in pixels, and
    // the mask drops the alpha byte.
    const auto pixel = [&](int logical_x, int logical_y) {
        const int x = logical_x * 11 / 8;
        const int y = logical_y * 11 / 8;
        return static_cast<const Uint32*>(picture->pixels)[y * picture->pitch / 4 + x] & 0xFFFFFFu;
    };
    EXPECT_EQ(pixel(180, 452), 0xDBA746u);  // the filled part: 35 % of 348 pixels from x 178
    EXPECT_EQ(pixel(297, 452), 0xDBA746u);
    // 35 % of 348 is 121.8, so the fill ends near x 299.8. The points at 297 and 301 stand close
    // on either side of that edge, while 520 is near the bar's right end at 526.
    EXPECT_EQ(pixel(301, 452), 0x301B0Cu);  // the rest
    EXPECT_EQ(pixel(520, 452), 0x301B0Cu);
    EXPECT_NE(pixel(352, 120), 0x08080Cu);  // the picture behind
    SDL_FreeSurface(picture);
}

TEST(ClientStartup, TheSelfTestReachesItsRunnerWithoutADisplay) {
    StagedInstall install;
    // No video driver at all: the run must not try to open a window. The asset report is a group that cannot fail.
    const ProgramRun run = install.Run({"--self-test"}, {{"SDL_VIDEODRIVER", ""}, {"TAVRI_SELFTEST_GROUPS", "109"}});
    EXPECT_EQ(run.code, 0) << run.output;
    const std::size_t overridden = run.output.find("SERVER-CONFIG OVERRIDE OK: 127.0.0.1:2000\n");
    const std::size_t report = run.output.find("SELF-TEST OK: Xint.dat entries=");
    // Both texts must be found before they are compared: `npos` is the largest value, so a missing
    // report would otherwise pass as coming later.
    ASSERT_NE(overridden, std::string::npos) << run.output;
    ASSERT_NE(report, std::string::npos) << run.output;
    EXPECT_LT(overridden, report);
    EXPECT_FALSE(Contains(run.output, "[Startup]")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

// Runs both HD checks on the untouched install, then repeats the validation with one damaged
// model.
TEST(ClientStartup, HdValidationAndCacheBenchmark) {
    StagedInstall install(false);
    ProgramRun run = install.Run({"--hd-validate"});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "HD ASSET VALIDATION OK: models=285 frames=")) << run.output;
    run = install.Run({"--hd-cache-benchmark"});
    EXPECT_EQ(run.code, 0) << run.output;
    // The second pass must be served from memory, hence no loads from disk.
    EXPECT_TRUE(Contains(run.output, "HD CACHE OK: distinct=33 second-pass-disk-loads=0 total-ms=")) << run.output;

    // One model whose bytes no longer form a model.
    DatArchive archive;
    std::string error;
    ASSERT_TRUE(OpenDatArchive(archive, install.Root() / "data/HDCharacters.dat", error)) << error;
    std::vector<DatArchiveFile> files;
    for (const auto& [key, entry] : archive.entries) {
        files.push_back({entry.name, ReadDatEntry(archive, entry.name, error)});
        // Cuts one model to 40 bytes under its old name. The archive is then written anew around
        // it, so it still opens and the failure has to come from checking the model.
        if (entry.name == "B00003.HDM") files.back().bytes.resize(40);
    }
    // Removed first for the same reason as the effect archive above: the name may be a hard link
    // to the sample.
    install.Remove("data/HDCharacters.dat");
    ASSERT_TRUE(SaveDatArchive(install.Root() / "data/HDCharacters.dat", files, error)) << error;
    run = install.Run({"--hd-validate"});
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "HD ASSET VALIDATION FAILED\n")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

TEST(ClientStartup, ImportedEffectsAreVerifiedFrameByFrame) {
    StagedInstall install;
    EffectArchiveSpec spec = MakeSampleEffects();
    std::string error;
    fs::create_directories(install.Scratch("effects"));
    fs::create_directories(install.Scratch("broken"));
    ASSERT_TRUE(SaveEffectArchive(install.Scratch("effects"), spec, error)) << error;
    ProgramRun run = install.Run(
        {"--startup-check", "--full-ui-demo", "--effect-data", platform::PathText(install.Scratch("effects"))});
    EXPECT_TRUE(Contains(run.output, "EFFECT IMPORT OK: newEffects=1 decodedFrames=3\n")) << run.output;

    // The imported effect's second frame has a rectangle that is no rectangle (right before left).
    std::vector<std::uint8_t> epf, pal, table, frames;
    // Gives the four entries as plain bytes, so that one record can be damaged while sizes and
    // counts still agree.
    ASSERT_TRUE(WriteEffectEntries(spec, epf, pal, table, frames, error)) << error;
    // Bytes 8 to 11, lowest first, hold the distance from the end of the 12-byte header to the
    // 16-byte frame records. With a distance of 100 the fifth record starts at 12 + 100 + 64 =
    // 176. The top byte is widened before its shift so that it cannot reach the sign bit of an
    // `int`.
    const std::size_t record = 12 + (epf[8] | epf[9] << 8 | epf[10] << 16 | std::size_t{epf[11]} << 24) + 16 * 4;
    // Left becomes 5 and right becomes 0, each as two bytes with the low one first.
    epf[record + 2] = 5;  // left
    epf[record + 3] = 0;
    epf[record + 6] = 0;  // right
    epf[record + 7] = 0;
    ASSERT_TRUE(SaveDatArchive(
        install.Scratch("broken") / "efx.dat",
        {{"EFFECT.EPF", epf}, {"EFFECT.PAL", pal}, {"EFFECT.TBL", table}, {"EFFECT.FRM", frames}}, error))
        << error;
    run = install.Run(
        {"--startup-check", "--full-ui-demo", "--effect-data", platform::PathText(install.Scratch("broken"))});
    EXPECT_EQ(run.code, 1) << run.output;
    EXPECT_TRUE(Contains(run.output, "EFFECT IMPORT FAILED: ")) << run.output;
    EXPECT_FALSE(Contains(run.output, "EFFECT IMPORT OK")) << run.output;
    EXPECT_TRUE(install.TempEmpty());
}

TEST(ClientStartup, TheMantleStudyTakesTheSampleMantlesAndNoOtherCountOfModels) {
    StagedInstall install;
    // The sample's own package: a model of its own for each of the 163 mantle looks.
    ProgramRun run = install.Run({"--startup-check", "--full-ui-demo", "--mantle-preview",
                                  platform::PathText(install.Root() / "data/Mantle.dat")});
    EXPECT_EQ(run.code, 0) << run.output;
    EXPECT_TRUE(Contains(run.output, "MANTLE PREVIEW OK: models=163 frames=")) << run.output;
    EXPECT_TRUE(Contains(run.output, " offline only.\n")) << run.output;
    EXPECT_FALSE(Contains(run.output, "ERROR")) << run.output;

    // One model fewer (the last look shares the first one's) or one more (on a look of its own) is refused.
    for (const std::uint32_t models : {162u, 164u}) {
        SCOPED_TRACE(models);
        std::vector<HdLookRecord> looks;
        std::vector<DatArchiveFile> files;
        std::string error;
        // Writes at least 163 looks whatever the number of models. With 162 models, look 162 maps
        // to 162 % 162 = 0 and shares the first model; with 164, each look keeps its own.
        for (std::uint32_t look = 0; look < std::max(models, 163u); ++look) {
            looks.push_back({0, 1, 1, look, look % models});
        }
        for (std::uint32_t model = 0; model < models; ++model) {
            std::vector<std::uint8_t> bytes;
            ASSERT_TRUE(MakeSampleHdModel({HdSampleShape::Face, model, false}, bytes, error)) << error;
            files.push_back({HdModelFileName(1, model), std::move(bytes)});
        }
        files.push_back({"LOOKS.BIN", WriteHdLooks(looks)});
        // The count is part of the name, so the second pass does not write over the first one's
        // package.
        const fs::path package = install.Scratch("Mantles" + std::to_string(models) + ".dat");
        ASSERT_TRUE(SaveDatArchive(package, files, error)) << error;
        run = install.Run({"--startup-check", "--full-ui-demo", "--mantle-preview", platform::PathText(package)});
        EXPECT_EQ(run.code, 1) << run.output;
        EXPECT_TRUE(Contains(run.output, "ERROR: Mantle model verification failed.\n")) << run.output;
        // The refusal must come before the success line, not after it.
        EXPECT_FALSE(Contains(run.output, "MANTLE PREVIEW OK")) << run.output;
    }
    EXPECT_TRUE(install.TempEmpty());
}

}  // namespace
