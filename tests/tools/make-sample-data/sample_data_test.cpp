// The sample install as the build wrote it, read back through the client's own loaders, and the generator run as
// a program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "client/data/archives/asset_package.h"
#include "client/data/archives/dat_archive.h"
#include "client/data/archives/data_folder.h"
#include "client/data/hd/hd_character_bank.h"
#include "client/data/maps/map_file.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/effect_player.h"
#include "client/data/sprites/effect_table.h"
#include "client/data/sprites/sprite_set.h"
#include "platform/file_names.h"
#include "platform/fs.h"
#include "platform/spawn.h"
#include "tests/support/build_folders.h"
#include "tests/support/program_run.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/effect_archive_writer.h"
#include "tools/datakit/wav_writer.h"
#include "tools/make-sample-data/sample_archives.h"
#include "tools/make-sample-data/sample_contents.h"

namespace {

namespace fs = std::filesystem;

// The build's own output, shared by the tests here and only read by them; the test that runs the
// generator for real writes to a temporary folder instead.
const fs::path kSampleRoot = BuildFolder() / "sample-data";
const fs::path kProgram = BuildProgram("make-sample-data");

// Archives of the `Data` folder lie in data/client, those of the other kind one level up in data,
// so a table row's folder and archive name are enough to find its file.
fs::path ArchivePath(SampleFolder folder, std::string_view archive) {
    return (folder == SampleFolder::Data ? kSampleRoot / "data" / "client" : kSampleRoot / "data") / archive;
}

DatArchive OpenArchive(SampleFolder folder, std::string_view archive) {
    DatArchive opened;
    std::string error;
    // A gtest ASSERT returns without a value and so cannot stand in a function that returns one. A
    // failed open is therefore recorded here and the archive is still returned, and the caller's
    // own checks go on from there.
    EXPECT_TRUE(OpenDatArchive(opened, ArchivePath(folder, archive), error)) << error;
    return opened;
}

// Runs the program to its end and returns its exit code, so its files can be looked at once this
// returns. If it cannot be started, the failure is recorded and -1 comes back, which is none of
// the codes 0, 1 and 2 that the tests expect.
int RunGenerator(const std::vector<std::string>& arguments) {
    platform::StartedProcess process;
    std::string error;
    if (!platform::StartProcess(kProgram, arguments, {}, &process, &error)) {
        ADD_FAILURE() << error;
        return -1;
    }
    return platform::WaitForProcess(process);
}

// A read that fails is recorded here, so two unreadable files cannot pass a comparison unnoticed
// just because both came back empty.
std::string ReadAll(const fs::path& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadFileBytes(path, bytes, 1ull << 32)) << path;
    return bytes;
}

TEST(SampleData, EveryRequiredArchiveIsThereAndOpens) {
    std::vector<RequiredArchiveRecord> records;
    std::string error;
    ASSERT_TRUE(OpenRequiredArchives(kSampleRoot / "data" / "client", records, error)) << error;
    EXPECT_EQ(records.size(), std::size(kRequiredArchives));
    // The folder is searched for from the sample root alone, as the other two places given hold
    // nothing; it must lead to data/client below that root.
    EXPECT_EQ(FindClientDataFolderIn({}, kSampleRoot, "/nonexistent"), kSampleRoot / "data" / "client");
}

TEST(SampleData, EverySpriteSetLoadsWithTheCountsOfTheTable) {
    for (const SampleSpriteSet& set : kSampleSpriteSets) {
        SCOPED_TRACE(std::string(set.archive) + " " + std::string(set.epf));
        const DatArchive archive = OpenArchive(set.folder, set.archive);
        SpriteBank bank;
        std::string error;
        // Drops the four characters of the extension, as the loaders that find the tables by name
        // want the bare name: "BODY.EPF" becomes "BODY".
        const std::string base(set.epf.substr(0, set.epf.size() - 4));
        std::uint64_t poses = 0, looks = 0;
        CharacterPartTable table;
        // The kind of table decides which loader reads the set and what can be checked. Without a
        // table the palette file is named outright; with one, the loader finds it from the base
        // name, or in the archive itself for items. The counts after the switch hold for each
        // kind.
        switch (set.table) {
            case SampleTable::None:
                ASSERT_TRUE(LoadEpfPalBank(archive, std::string(set.epf), std::string(set.pal), bank, error)) << error;
                break;
            case SampleTable::FramePalettes:
                ASSERT_TRUE(LoadSpriteSet(archive, base, bank, error)) << error;
                EXPECT_EQ(bank.frame_palettes.size(), set.Frames());
                break;
            case SampleTable::CharacterPart:
                ASSERT_TRUE(LoadSpriteSet(archive, base, bank, error, &poses, &looks, &table)) << error;
                EXPECT_EQ(poses, set.poses);
                EXPECT_EQ(looks, set.looks);
                // The last look must start where the looks before it end: with 4 looks of 20 poses
                // that is frame 60. The product is taken in 64 bits.
                EXPECT_EQ(table.first_frames.back(), std::uint64_t{set.looks - 1} * set.poses);
                break;
            case SampleTable::Items:
                ASSERT_TRUE(LoadItemBank(archive, bank, error)) << error;
                EXPECT_EQ(bank.frame_palettes.size(), set.Frames());
                break;
        }
        EXPECT_EQ(GetBankFrameCount(bank), set.Frames());
        EXPECT_EQ(GetBankPaletteCount(bank), set.palettes);
        // The first and the last frame decode: the frame table and the pixel data agree to the end.
        ArgbImage image;
        // Both values in the list must have the same type, hence the explicit 64-bit zero. A set
        // with a single frame just decodes it twice.
        for (std::uint64_t frame : {std::uint64_t{0}, set.Frames() - 1}) {
            // Each frame is decoded with the palette its bank assigns to it, so a palette number
            // outside the bank would show up here as well.
            ASSERT_TRUE(DecodeBankFrame(bank, frame, GetBankFramePalette(bank, frame), 0, 0, image, error, true))
                << frame << ": " << error;
            EXPECT_GT(image.width * image.height, 0u);
        }
    }
}

// The looks past the drawn ones cost frame records, not pixels: a repeated BODY look shows the frames of its drawn
// look, and every mount look shows drawn frames, the vehicles' own only for the UFO and the bajaj.
TEST(SampleData, AddedLooksShowDrawnFrames) {
    const SampleSpriteSet& body = *FindSampleSet("DozurezUza.dat", "BODY.EPF");
    // Must hold before the loop, which takes a remainder by this number.
    ASSERT_GT(body.drawn_looks, 0u);
    const DatArchive extension = OpenArchive(SampleFolder::Parent, "DozurezUza.dat");
    SpriteBank bank;
    std::string error;
    std::uint64_t poses = 0, looks = 0;
    ASSERT_TRUE(LoadSpriteSet(extension, "BODY", bank, error, &poses, &looks)) << error;
    // The first look past the drawn ones and the very last look, each with its first and last
    // pose, cover both ends of the repeated range.
    for (const std::uint32_t look : {body.drawn_looks, body.looks - 1}) {
        for (const std::uint32_t pose : {0u, body.poses - 1}) {
            ArgbImage repeated, drawn;
            const std::uint64_t frame = std::uint64_t{look} * body.poses + pose;
            // Repeated looks go round the drawn ones in order. With 10 drawn looks of 20 poses,
            // look 12, pose 3 is frame 243 and must show look 2, pose 3, frame 43.
            const std::uint64_t source = std::uint64_t{look % body.drawn_looks} * body.poses + pose;
            // Both frames are decoded with palette 0, so a difference in the pixels can only come
            // from the frames themselves.
            ASSERT_TRUE(DecodeBankFrame(bank, frame, 0, 0, 0, repeated, error, true)) << error;
            ASSERT_TRUE(DecodeBankFrame(bank, source, 0, 0, 0, drawn, error, true)) << error;
            EXPECT_EQ(repeated.pixels, drawn.pixels) << look << " " << pose;
        }
    }

    const SampleSpriteSet& ridings = *FindSampleSet("DozurezUza.dat", "RIDINGS.EPF");
    DnaTable mounts;
    ASSERT_TRUE(ParseDnaTable(ReadDatEntry(extension, "RIDINGS.DNA", error), mounts, error)) << error;
    ASSERT_EQ(mounts.definitions.size(), kSampleRidingDefinitions);
    // The two vehicles' frames must lie past the plain looks; otherwise the check that other
    // mounts stay below the plain count would not keep them off the vehicles' frames.
    static_assert(kSamplePlainMountLooks <= kSampleUfoFramesLook && kSamplePlainMountLooks <= kSampleBajajFramesLook);
    for (std::uint32_t look = 0; look < kSampleRidingDefinitions; ++look) {
        // Dividing by the poses of a look turns a frame number into a look and drops any offset
        // within it: with 20 poses, frame 65 belongs to look 3.
        const std::uint64_t shown = mounts.definitions[look].frame_base / ridings.poses;
        if (look == kSampleUfoLook) {
            EXPECT_EQ(shown, kSampleUfoFramesLook);
        } else if (look == kSampleBajajLook) {
            EXPECT_EQ(shown, kSampleBajajFramesLook);
        } else {
            EXPECT_LT(shown, kSamplePlainMountLooks) << look;
        }
    }
}

TEST(SampleData, SoundsMusicAndEffectsMatchTheTable) {
    std::string error;
    const DatArchive sounds = OpenArchive(SampleFolder::Data, "snd.dat");
    EXPECT_EQ(GetDatEntryCount(sounds), SampleSounds().size());
    for (const SampleSound& sound : SampleSounds()) {
        char name[16];
        // Sounds are stored under their number padded to three digits, so sound 7 is "007.wav".
        // Sixteen characters leave room for the ten digits of the largest 32-bit number.
        std::snprintf(name, sizeof name, "%03u.wav", sound.id);
        // Multiplied before dividing, and in 64 bits, so short sounds keep their length: 250 ms at
        // 22050 frames a second gives 5512, the half frame being dropped.
        EXPECT_EQ(CountWavFrames(ReadDatEntry(sounds, name, error)), 22050ull * sound.duration_ms / 1000) << name;
    }
    for (const SampleMusic& music : kSampleMusic) {
        char name[16];
        std::snprintf(name, sizeof name, "%08u.mp3", music.id);
        const DatArchive archive = OpenArchive(music.folder, music.archive);
        // The entries are named .mp3, but their bytes are read as WAV and counted at 11025 frames
        // a second: 4 seconds are 44100 frames.
        EXPECT_EQ(CountWavFrames(ReadDatEntry(archive, name, error)), 11025ull * music.seconds) << name;
    }
    // Here the absence matters: a track that is meant to be found through the fall-back to another
    // archive must not turn up in this one.
    EXPECT_FALSE(HasDatEntry(OpenArchive(SampleFolder::Data, "Mus000.dat"), "00000999.mp3"));

    EffectTable effects;
    const DatArchive efx = OpenArchive(SampleFolder::Data, "efx.dat");
    ASSERT_TRUE(ParseEffectTable(ReadDatEntry(efx, "EFFECT.TBL", error), effects, error)) << error;
    const SampleSpriteSet& frames = *FindSampleSet("efx.dat", "EFFECT.EPF");
    ASSERT_EQ(effects.animations.size(), kSampleEffectDefinitions);
    for (const EffectAnimation& animation : effects.animations) {
        ASSERT_FALSE(animation.overlay_frames.empty()) << animation.number;
        for (const EffectFrame& frame : animation.overlay_frames) {
            // The frame number is signed, so the cast turns a negative one into a huge value that
            // fails the comparison too; one check covers both ends of the range.
            EXPECT_LT(static_cast<std::uint64_t>(frame.sprite_frame), frames.Frames());
        }
    }
    // The blessing plays once, the aura loops, and the last wide spell is there.
    const auto loops = [&](std::uint32_t id) {
        const EffectAnimation* animation = FindEffectAnimation(effects, id);
        EXPECT_NE(animation, nullptr) << id;
        // The null check keeps an unknown number from being dereferenced; it is reported above and
        // then counts as not looping.
        return animation &&
               EffectLaneHasLoop(animation->overlay_frames, animation->overlay_loop_start, animation->overlay_loop_end);
    };
    EXPECT_FALSE(loops(kSampleBlessingEffect));
    EXPECT_TRUE(loops(kSampleAuraEffect));
    // Effect numbers start at 1, not 0, so the number of definitions is also the last valid number
    // and the next one must find nothing.
    EXPECT_NE(FindEffectAnimation(effects, kSampleEffectDefinitions), nullptr);
    EXPECT_EQ(FindEffectAnimation(effects, kSampleEffectDefinitions + 1), nullptr);

    // The effect player takes the archive as start-up does.
    EffectPlayer player;
    // The player is set up before it loads and released at the end; the loader is given the data
    // folder and finds the archive in it by itself.
    InitEffectPlayer(player);
    ASSERT_TRUE(LoadEffects(player, kSampleRoot / "data" / "client", error)) << error;
    EXPECT_EQ(GetEffectCount(player), kSampleEffectDefinitions);
    ReleaseEffects(player);
}

TEST(SampleData, HdPackagesLoadAndEveryModelValidates) {
    for (const SampleHdPackage& package : kSampleHdPackages) {
        SCOPED_TRACE(std::string(package.archive));
        HdCharacterBank bank;
        std::string error;
        ASSERT_TRUE(LoadHdCharacterBank(bank, ArchivePath(SampleFolder::Parent, package.archive), error)) << error;
        std::uint64_t models = 0, frames = 0, cycling = 0;
        EXPECT_TRUE(ValidateHdCharacterBank(bank, models, frames, cycling));
        // Rows come in two kinds. One that states its looks is checked for exact look and model
        // counts. One that does not gives only a lower bound for the looks, plus a list of aliases
        // to check one by one.
        if (package.looks > 0) {
            EXPECT_EQ(bank.look_map.size(), package.looks);
            EXPECT_EQ(models, package.models);
        } else {
            EXPECT_GE(bank.look_map.size(), package.body_looks);
            for (const HdSampleBodyAlias& alias : package.body_aliases) {
                // An alias is a look that borrows another model: the map must have an entry under
                // the look's own number, and that entry must point to the alias's model, with
                // letter 0.
                const auto found = bank.look_map.find(MakeHdLookKey(0, alias.look));
                ASSERT_NE(found, bank.look_map.end()) << alias.look;
                EXPECT_EQ(found->second.letter, 0) << alias.look;
                EXPECT_EQ(found->second.number, alias.model) << alias.look;
            }
        }
        ClearHdCharacterBank(bank);
    }

    // The main package's mount set has the shape of the classic one it stands in for.
    const DatArchive main = OpenArchive(SampleFolder::Parent, "HDCharacters.dat");
    SpriteBank mounts;
    std::string error;
    ASSERT_TRUE(
        LoadEpfPalBank(main, std::string(kSampleHdMountFrames), std::string(kSampleHdMountPalettes), mounts, error))
        << error;
    const SampleSpriteSet& ridings = *FindSampleSet("DozurezUza.dat", "RIDINGS.EPF");
    // Frame and palette counts must equal those of the classic mount set, so that a frame or
    // palette number valid for one is valid for the other.
    EXPECT_EQ(GetBankFrameCount(mounts), ridings.Frames());
    EXPECT_EQ(GetBankPaletteCount(mounts), ridings.palettes);
}

TEST(SampleData, MapsReadBackWithTheSizesOfTheTable) {
    for (const SampleMap& map : kSampleMaps) {
        SCOPED_TRACE(std::string(map.file));
        MapGrid grid;
        std::string error;
        // The loader is given only the file, so the width and height compared below come from what
        // it read and not from the table.
        ASSERT_TRUE(LoadMapFile(grid, kSampleRoot / "maps" / map.file, error)) << error;
        EXPECT_EQ(GetMapGridWidth(grid), map.width);
        EXPECT_EQ(GetMapGridHeight(grid), map.height);
    }
}

// The package holds the data folder, its parent's archives and pictures, and the two settings files, as they are
// in the tree.
TEST(SampleData, ThePackageUnpacksToTheSameFiles) {
    ExtractedAssets assets;
    std::string error;
    ASSERT_TRUE(ExtractAssetPackage(kSampleRoot / platform::kAssetPackageFileName, assets, {}, error)) << error;
    std::size_t checked = 0;
    // The walk goes over the unpacked files, so it catches a file that differs from the tree or is
    // not in it. A file left out of the package would go unseen here and is caught by the count
    // after the loop.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(assets.root)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), assets.root);
        SCOPED_TRACE(relative.string());
        // Compared as a plain truth value, so that a mismatch prints the path and not the whole
        // binary content of two archives.
        EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(kSampleRoot / relative)) << relative;
        ++checked;
    }
    // Every archive, the ghost picture, the damage-number font and both settings files.
    EXPECT_EQ(checked, SampleArchiveNames().size() + 4);
    EXPECT_TRUE(fs::exists(assets.data_folder / "Xint.dat"));
    EXPECT_TRUE(fs::exists(assets.config_folder / "server.ini"));
    // Unpacking put real files on disk, so they are removed once the last check on them is done.
    RemoveExtractedAssets(assets);
}

TEST(SampleData, TheGeneratorWritesTheSameTreeEveryTime) {
    TempFolder out;
    // Written to a folder that does not exist yet, which the generator has to create itself.
    ASSERT_EQ(RunGenerator({"--out", platform::PathText(out / "install")}), 0);
    std::size_t files = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSampleRoot)) {
        if (!entry.is_regular_file()) continue;
        const fs::path relative = fs::relative(entry.path(), kSampleRoot);
        SCOPED_TRACE(relative.string());
        ASSERT_TRUE(fs::exists(out / "install" / relative.string()));
        // Counted before the package is skipped, because the total is compared with all the files
        // the generator wrote.
        ++files;
        // The package seals every entry under a fresh random nonce; its content is checked on its own.
        if (relative == platform::kAssetPackageFileName) continue;
        EXPECT_TRUE(ReadAll(entry.path()) == ReadAll(out / "install" / relative.string()));
    }
    std::size_t written = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(out / "install")) {
        written += entry.is_regular_file() ? 1 : 0;
    }
    // Each file of the build's tree was found in the new one, so equal counts mean that the new
    // tree holds no extra files either.
    EXPECT_EQ(written, files);
}

TEST(SampleData, TheGeneratorRefusesWrongArguments) {
    // Exit code 2 stands for arguments that cannot be used: none, a missing value, an unknown
    // option, an empty folder name. Code 1, at the end, is for good arguments whose output folder
    // cannot be made, here because a file already has its name.
    EXPECT_EQ(RunGenerator({}), 2);
    EXPECT_EQ(RunGenerator({"--out"}), 2);
    EXPECT_EQ(RunGenerator({"--to", "x"}), 2);
    EXPECT_EQ(RunGenerator({"--out", ""}), 2);
    TempFolder out;
    out.Write("blocked", "a file where a folder must go");
    EXPECT_EQ(RunGenerator({"--out", platform::PathText(out / "blocked")}), 1);
}

}  // namespace
