// The asset catalogue over the sample install, whole and with its optional parts removed or broken.
#include "client/data/world/asset_catalogue.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "client/data/archives/dat_archive.h"
#include "client/data/characters/mount_config.h"
#include "client/data/world/world_mounts.h"
#include "common/ascii_case.h"
#include "tests/support/build_folders.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"
#include "tools/make-sample-data/sample_contents.h"

namespace {

namespace fs = std::filesystem;

// The generated install has to be in the build folder before these tests run. They reach it
// through links, so nothing may write to a linked file in place.
const fs::path kSampleRoot = BuildFolder() / "sample-data";

// A private copy of the sample install made of links to the build's files; a test replaces the archives it
// changes, which leaves the build's copy alone.
class Install {
public:
    Install() {
        // The recursive iterator yields a folder before its contents, so the target folder exists
        // by the time its files are linked.
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(kSampleRoot)) {
            const fs::path target = root_.path() / fs::relative(entry.path(), kSampleRoot);
            if (entry.is_directory()) {
                fs::create_directories(target);
            } else {
                LinkOrCopyFile(entry.path(), target);
            }
        }
    }

    fs::path Root() const { return root_.path(); }
    fs::path DataFolder() const { return root_.path() / "data" / "client"; }
    fs::path Parent() const { return root_.path() / "data"; }
    // The two optional archives lie in data, one level above data/client where the others are, so
    // a test can name an archive without knowing its folder.
    fs::path ArchivePath(const std::string& archive) const {
        return (SampleArchiveIsParent(archive) ? Parent() : DataFolder()) / archive;
    }

    // Rewrites one archive with its entries changed by `change`.
    void ChangeArchive(const std::string& archive, const std::function<void(std::vector<DatArchiveFile>&)>& change) {
        // The whole archive is read into memory before its file is removed, because the new one is
        // built from those entries. A failed ASSERT ends only this function, not the test that
        // called it.
        DatArchive opened;
        std::string error;
        ASSERT_TRUE(OpenDatArchive(opened, ArchivePath(archive), error)) << error;
        std::vector<DatArchiveFile> files;
        for (const auto& [key, entry] : opened.entries) files.push_back({entry.name, ReadDatEntry(opened, key, error)});
        change(files);
        // The path may be a link to the build's file, and writing through it would change the
        // shared copy. Removing it first drops only this name, and the save then creates a new
        // file.
        fs::remove(ArchivePath(archive));
        ASSERT_TRUE(SaveDatArchive(ArchivePath(archive), files, error)) << error;
    }

    void Remove(const fs::path& relative) { fs::remove(root_.path() / relative); }

    // An empty map path makes the load use the blank map of 64 by 64 cells.
    bool Load(WorldView& world, std::string& error, const fs::path& map = {}) {
        return LoadAssetCatalogue(world, DataFolder(), DataFolder() / "char.dat", map, error);
    }

private:
    static bool SampleArchiveIsParent(const std::string& archive) {
        return archive == "DozurezUza.dat" || archive == "MapExt.dat";
    }
    TempFolder root_;
};

// Names match regardless of ASCII case. A name that is not there is skipped without a failure, so
// a misspelt one shows only later, as a load that unexpectedly succeeds.
void RemoveEntries(std::vector<DatArchiveFile>& files, std::initializer_list<std::string_view> names) {
    std::erase_if(files, [&](const DatArchiveFile& file) {
        for (std::string_view name : names) {
            if (LowerAscii(file.name) == LowerAscii(name)) return true;
        }
        return false;
    });
}

// The reference points into files and is no longer valid once entries are added or removed. An
// unknown name is reported as a failure and the first entry returned, so the list must not be
// empty.
DatArchiveFile& Entry(std::vector<DatArchiveFile>& files, std::string_view name) {
    for (DatArchiveFile& file : files) {
        if (LowerAscii(file.name) == LowerAscii(name)) return file;
    }
    ADD_FAILURE() << "no entry " << name;
    return files.front();
}

// Every entry of another archive of the sample install, for moving a set from one archive into another.
std::vector<DatArchiveFile> EntriesOf(const fs::path& path, std::initializer_list<std::string_view> names) {
    DatArchive archive;
    std::string error;
    EXPECT_TRUE(OpenDatArchive(archive, path, error)) << error;
    std::vector<DatArchiveFile> files;
    // The entry takes the spelling passed in and not the one stored in the archive, so callers can
    // rely on its length when they cut the name.
    for (std::string_view name : names) files.push_back({std::string(name), ReadDatEntry(archive, name, error)});
    return files;
}

TEST(AssetCatalogue, TheSampleInstallLoadsWithTheGeneratorsCountsAndAgainTheSame) {
    Install install;
    WorldView world;
    InitWorldView(world);
    std::string error;
    std::vector<std::pair<std::int32_t, std::int32_t>> hand_overs;
    // Records where each load hands over. The blank map of 64 by 64 cells gives its centre, 32 and
    // 32.
    const AssetHandOverCallback hand_over = [&](WorldView&, std::int32_t x, std::int32_t y) {
        hand_overs.emplace_back(x, y);
    };
    ASSERT_TRUE(
        LoadAssetCatalogue(world, install.DataFolder(), install.DataFolder() / "char.dat", {}, error, hand_over))
        << error;
    EXPECT_EQ(GetAssetStatistics(world), ExpectedSampleSummary(true, true));
    ASSERT_EQ(hand_overs.size(), 1u);
    EXPECT_EQ(hand_overs[0], std::make_pair(32, 32));

    // What the summary does not count: the extension's records are all there.
    EXPECT_EQ(GetRidingDefinitionCount(world), kSampleRidingDefinitions);
    EXPECT_TRUE(IsUfoMountLook(world, kSampleUfoLook));
    EXPECT_TRUE(IsBajajMountLook(world, kSampleBajajLook));
    EXPECT_TRUE(IsSkateMountLook(world, kSampleSkateLook));
    EXPECT_EQ(world.pony_foreground.look, kSamplePonyLook);
    // The ghost picture is eight frames side by side, so its width is eight times that of one
    // frame. From the extension it arrives as pixels, and the SDL surface stays null.
    EXPECT_EQ(world.ghost.width, kSampleGhostFrameWidth * 8);
    EXPECT_FALSE(world.ghost.pixels.empty());
    EXPECT_EQ(world.ghost_surface, nullptr);
    EXPECT_EQ(world.rider_outfits.first_frames.size(), kSampleRiderOutfits);
    EXPECT_EQ(world.costume_hands.size(), kSampleCostumeLooks);
    EXPECT_EQ(world.armor_table.look_flags.size(), world.asset_summary.body_looks);
    EXPECT_EQ(world.draw_order.size(), 104u);
    EXPECT_FALSE(world.bow_eligibility.empty());
    EXPECT_GT(GetBankFrameCount(world.emote_bank), 0u);
    EXPECT_GT(GetBankFrameCount(world.dead_sign_bank), 0u);
    EXPECT_GT(GetBankFrameCount(world.weapon_motion_bank), 0u);
    EXPECT_EQ(world.head_special_table.first_frames.size(), FindSampleSet("char.dat", "HEADSP.EPF")->looks);

    // A copy and not a reference, because the second load replaces the bank's bytes and a
    // reference would then compare them with themselves.
    const std::vector<std::uint8_t> body_bytes = GetCharacterPart(world, CharacterPart::Body).bank.epf_bytes;
    // Loading again into the same world must replace everything; anything appended instead would
    // make the counts larger than in the first load.
    ASSERT_TRUE(
        LoadAssetCatalogue(world, install.DataFolder(), install.DataFolder() / "char.dat", {}, error, hand_over))
        << error;
    EXPECT_EQ(GetAssetStatistics(world), ExpectedSampleSummary(true, true));
    // Comparing inside EXPECT_TRUE keeps a failure from printing the entire byte buffer, as
    // EXPECT_EQ would try to do.
    EXPECT_TRUE(GetCharacterPart(world, CharacterPart::Body).bank.epf_bytes == body_bytes);
    EXPECT_EQ(hand_overs.size(), 2u);
    DestroyWorldView(world);
}

TEST(AssetCatalogue, TheStartupMapIsTheGivenFileOrTheBlankMap) {
    Install install;
    WorldView world;
    std::string error;
    std::pair<std::int32_t, std::int32_t> centre;
    const AssetHandOverCallback hand_over = [&](WorldView&, std::int32_t x, std::int32_t y) { centre = {x, y}; };
    // The sample town map is 120 by 90, so the centre handed over below is 60 and 45.
    ASSERT_TRUE(LoadAssetCatalogue(world, install.DataFolder(), install.DataFolder() / "char.dat",
                                   install.Root() / "maps" / "town.map", error, hand_over))
        << error;
    EXPECT_EQ(GetAssetStatistics(world), ExpectedSampleSummary(true, true, 120, 90));
    EXPECT_EQ(centre, std::make_pair(60, 45));
    // A map cache reads as well as a raw map.
    ASSERT_TRUE(install.Load(world, error, install.Root() / "maps" / "TCM000001.tcm")) << error;
    EXPECT_EQ(GetAssetStatistics(world).map_width, 20);
    EXPECT_EQ(GetAssetStatistics(world).map_height, 18);

    // A map file that does not exist is no error: the load falls back to the blank map, whose 64
    // times 64 cells, 4096 in all, count as received.
    ASSERT_TRUE(LoadAssetCatalogue(world, install.DataFolder(), install.DataFolder() / "char.dat",
                                   install.Root() / "maps" / "missing.map", error, hand_over))
        << error;
    EXPECT_EQ(GetAssetStatistics(world).map_width, 64);
    EXPECT_EQ(centre, std::make_pair(32, 32));
    EXPECT_EQ(world.map_grid.received_count, 64u * 64u);

    TempFolder broken;
    // The explicit length 4 is needed, since a string made from the literal alone would end at its
    // first zero byte and be empty. Unlike a missing map, a file that is there but unusable fails
    // the load.
    broken.Write("bad.map", std::string("\x00\x00\x00\x00", 4));
    EXPECT_FALSE(install.Load(world, error, broken / "bad.map"));
    EXPECT_FALSE(error.empty());
    DestroyWorldView(world);
}

TEST(AssetCatalogue, WithoutTheExtensionArchiveTheGhostComesFromTheSpritesFolder) {
    Install install;
    install.Remove("data/DozurezUza.dat");
    WorldView world;
    std::string error;
    ASSERT_TRUE(install.Load(world, error)) << error;
    EXPECT_EQ(GetAssetStatistics(world), ExpectedSampleSummary(false, true));
    // The reverse of a load with the extension: the picture file gives an SDL surface and leaves
    // the pixel buffer empty.
    ASSERT_NE(world.ghost_surface, nullptr);
    EXPECT_EQ(world.ghost.width, kSampleGhostFrameWidth * 8);
    EXPECT_EQ(world.ghost.height, kSampleGhostHeight);
    EXPECT_TRUE(world.ghost.pixels.empty());
    Uint32 key = 0;
    EXPECT_EQ(SDL_GetColorKey(world.ghost_surface, &key), 0);
    // Magenta is the colour drawn as transparent. It is compared in the surface's own pixel
    // format, because SDL stores the key as a mapped value.
    EXPECT_EQ(key, SDL_MapRGB(world.ghost_surface->format, 255, 0, 255));
    EXPECT_EQ(GetRidingDefinitionCount(world), 0u);
    // 0xFFFF stands for no UFO look at all.
    EXPECT_EQ(GetUfoMountLook(world), 0xFFFF);

    // Releasing the textures also frees the ghost surface and clears the ghost's size, so no width
    // is left describing a picture that is gone.
    ReleaseWorldTextures(world);
    EXPECT_EQ(world.ghost_surface, nullptr);
    EXPECT_EQ(world.ghost.width, 0u);
    DestroyWorldView(world);
}

TEST(AssetCatalogue, AReloadWithoutTheExtensionKeepsNothingOfIt) {
    Install install;
    WorldView world;
    std::string error;
    // The first load fills every extension bank and table, so the checks after the second one can
    // catch anything left behind.
    ASSERT_TRUE(install.Load(world, error)) << error;
    install.Remove("data/DozurezUza.dat");
    install.Remove("data/MapExt.dat");
    ASSERT_TRUE(install.Load(world, error)) << error;
    EXPECT_EQ(GetAssetStatistics(world), ExpectedSampleSummary(false, false));
    EXPECT_EQ(GetBankFrameCount(world.armor_bank), 0u);
    EXPECT_TRUE(world.armor_table.look_flags.empty());
    EXPECT_EQ(GetBankFrameCount(world.mount_bank), 0u);
    EXPECT_EQ(GetBankFrameCount(world.rider_bank), 0u);
    EXPECT_EQ(GetBankFrameCount(world.weapon_motion_bank), 0u);
    EXPECT_EQ(GetBankFrameCount(world.costume_effect_bank), 0u);
    EXPECT_EQ(GetBankFrameCount(world.extension_tile_bank), 0u);
    EXPECT_TRUE(world.costume_hands.empty());
    EXPECT_TRUE(world.bow_eligibility.empty());
    EXPECT_TRUE(world.mount_seats.empty());
    EXPECT_FALSE(IsUfoMountLook(world, kSampleUfoLook));
    // A look of -1 means no pony foreground, and -16 is the offset that goes with that empty
    // state.
    EXPECT_EQ(world.pony_foreground.look, -1);
    EXPECT_EQ(world.pony_foreground.offset, -16);
    DestroyWorldView(world);
}

TEST(AssetCatalogue, ABrokenGhostPictureFailsWithItsText) {
    Install install;
    // The extension has its own ghost, so it has to go as well before the load turns to the
    // picture file.
    install.Remove("data/DozurezUza.dat");
    install.Remove("data/sprites/death_ghost.bmp");
    WorldView world;
    std::string error;
    ASSERT_FALSE(install.Load(world, error));
    const std::string prefix =
        "Gagal memuat sprite arwah " + platform::PathText(install.Parent() / "sprites" / "death_ghost.bmp") + ": ";
    // Only the start is compared, as the rest is SDL's wording and may differ between platforms
    // and releases.
    EXPECT_EQ(error.substr(0, prefix.size()), prefix);
    EXPECT_GT(error.size(), prefix.size());  // SDL's own reason follows

    // Seven columns cannot be eight equal frames.
    SDL_Surface* narrow = SDL_CreateRGBSurfaceWithFormat(0, 7, 4, 24, SDL_PIXELFORMAT_BGR24);
    ASSERT_NE(narrow, nullptr);
    // The linked picture was removed above, so this creates a new file and leaves the build's copy
    // as it was.
    ASSERT_EQ(SDL_SaveBMP(narrow, platform::PathText(install.Parent() / "sprites" / "death_ghost.bmp").c_str()), 0);
    SDL_FreeSurface(narrow);
    EXPECT_FALSE(install.Load(world, error));
    EXPECT_EQ(error, "Sprite arwah harus berisi delapan frame horizontal yang sama besar.");
    EXPECT_EQ(world.ghost_surface, nullptr);

    // A picture file far larger than any ghost (64 GiB, sparse) is refused before it is read.
    TempFolder::GrowToDamagedSize(install.Parent() / "sprites" / "death_ghost.bmp");
    // The limit is 16 shifted left by 20, or 16777216 bytes, and the message names that number.
    EXPECT_FALSE(install.Load(world, error));
    EXPECT_EQ(error, "Gagal memuat sprite arwah " +
                         platform::PathText(install.Parent() / "sprites" / "death_ghost.bmp") + ": lebih dari " +
                         std::to_string(16u << 20) + " byte");
    EXPECT_EQ(world.ghost_surface, nullptr);
    DestroyWorldView(world);
}

// One broken or incomplete file per case, and the exact text the load ends with.
struct BrokenCase {
    // Shown by SCOPED_TRACE, so a failure tells which case of the table it belongs to.
    const char* what;
    std::string archive;
    // Edits the entry list of the named archive before the load; ChangeArchive writes the result
    // back.
    std::function<void(std::vector<DatArchiveFile>&, const Install&)> change;
    // A function and not a string, because some texts hold the path of an install that is created
    // only when the case runs.
    std::function<std::string(const Install&)> expected;
};

// For messages without a path: the install is ignored and the same text returned. The lambda keeps
// its own copy, since the parameter is gone when the case runs.
std::function<std::string(const Install&)> Text(std::string text) {
    return [text](const Install&) { return text; };
}
// Gives the archive reader's message for an absent entry, with the path of the case's own install.
// The prefix is what the failing part puts in front of it and is empty when the message is passed
// on unchanged.
std::function<std::string(const Install&)> Missing(std::string archive, std::string entry, std::string prefix = {}) {
    return [=](const Install& install) {
        return prefix + "File tidak ditemukan di " + install.ArchivePath(archive).string() + ": " + entry;
    };
}

TEST(AssetCatalogue, EveryBrokenOrIncompletePartEndsTheLoadWithItsText) {
    const std::vector<BrokenCase> cases = {
        {"Tile.dat without SOBJ.TBL", "Tile.dat",
         [](auto& files, const Install&) { RemoveEntries(files, {"SOBJ.TBL"}); }, Missing("Tile.dat", "SOBJ.TBL")},
        {"a palette that is no palette", "Tile.dat",
         [](auto& files, const Install&) { Entry(files, "TILE.PAL").bytes.assign(10, 1); },
         Text("TILE.PAL: Tidak ada palet yang valid di file PAL.")},
        {"an extension object beyond the extension tiles", "MapExt.dat",
         [](auto& files, const Install&) {
             // The 64 floor frames stand in for the 96 object-tile frames that the objects use.
             Entry(files, "TILEC.EPF").bytes = Entry(files, "TILE.EPF").bytes;
         },
         Text("Map extension object frame out of bounds.")},
        {"a SWORD extension without its TBL", "DozurezUza.dat",
         [](auto& files, const Install&) { RemoveEntries(files, {"SWORD.TBL"}); },
         Text("SWORD extension requires EPF, PAL and TBL together.")},
        {"a SPEAR extension with fewer looks than char.dat", "DozurezUza.dat",
         [](auto& files, const Install&) {
             // The old set goes first, so that the renamed shield entries do not end up beside
             // others with the same names.
             RemoveEntries(files, {"SPEAR.EPF", "SPEAR.PAL", "SPEAR.TBL"});
             // The shield set has 41 looks of 20 poses: fewer than the 74 spears of char.dat.
             for (DatArchiveFile file :
                  EntriesOf(kSampleRoot / "data" / "client" / "char.dat", {"shield.EPF", "shield.PAL", "shield.TBL"})) {
                 // Cuts the six letters of shield and keeps the extension: shield.EPF becomes
                 // SPEAR.EPF.
                 file.name = "SPEAR" + file.name.substr(6);
                 files.push_back(std::move(file));
             }
         },
         Text("SPEAR extension must retain original looks and twenty equipment poses.")},
        {"a BODY extension with 100 poses", "DozurezUza.dat",
         [](auto& files, const Install&) {
             // The Head set takes the place of BODY: a complete group of files, so the load gets
             // past the check for missing parts and fails on the number of poses.
             RemoveEntries(files, {"BODY.EPF", "BODY.PAL", "BODY.TBL"});
             for (DatArchiveFile file :
                  EntriesOf(kSampleRoot / "data" / "client" / "char.dat", {"Head.EPF", "Head.PAL", "Head.TBL"})) {
                 // Head has four letters, so Head.PAL becomes BODY.PAL.
                 file.name = "BODY" + file.name.substr(4);
                 files.push_back(std::move(file));
             }
         },
         Text("Classic BODY extension must retain 104 poses and valid 16-bit looks.")},
        {"an ARMA group without its index", "DozurezUza.dat",
         [](auto& files, const Install&) { RemoveEntries(files, {"ARMA.IDX"}); },
         Text("ARMA extension requires EPF, PAL, DNA and IDX together.")},
        {"an HFX group without its DNA", "DozurezUza.dat",
         [](auto& files, const Install&) { RemoveEntries(files, {"HFX.DNA"}); },
         Text("HFX extension requires EPF, PAL and DNA together.")},
        {"an HFX table one definition short", "DozurezUza.dat",
         [](auto& files, const Install&) {
             // The armour table has one definition per BODY look as well; dropping its last definition's
             // eight bytes (it has no blocks) and lowering the count leaves one fewer.
             std::vector<std::uint8_t>& dna = Entry(files, "HFX.DNA").bytes;
             // dna refers to the entry itself, so the resize and the lower count both go straight
             // into the archive that is written back.
             dna.resize(dna.size() - 8);
             // Lowers only the lowest byte of the count, which is right as long as that byte is
             // not 0, since nothing is borrowed from the next one.
             dna[0] = static_cast<std::uint8_t>(dna[0] - 1);
         },
         Text("Costume effect look count differs from BODY.")},
        {"no BOWGRIP.CFG beside BOWBODY", "DozurezUza.dat",
         [](auto& files, const Install&) { RemoveEntries(files, {"BOWGRIP.CFG"}); }, Text("Invalid bow grip offsets.")},
        {"no GHOST.RGBA", "DozurezUza.dat", [](auto& files, const Install&) { RemoveEntries(files, {"GHOST.RGBA"}); },
         Text("GHOST.RGBA di DozurezUza.dat tidak mempunyai header RGBA yang valid.")},
        {"no RIDINGS.DNA", "DozurezUza.dat", [](auto& files, const Install&) { RemoveEntries(files, {"RIDINGS.DNA"}); },
         Missing("DozurezUza.dat", "RIDINGS.DNA", "RIDINGS.DNA di DozurezUza.dat tidak valid: ")},
        {"no RIDINGS.PAL", "DozurezUza.dat", [](auto& files, const Install&) { RemoveEntries(files, {"RIDINGS.PAL"}); },
         Missing("DozurezUza.dat", "RIDINGS.PAL", "Asset mount Origin Tavri tidak valid: ")},
        {"a UFO.CFG of the wrong size", "DozurezUza.dat",
         [](auto& files, const Install&) { Entry(files, "UFO.CFG").bytes.pop_back(); },
         Text("UFO.CFG has an invalid header.")},
        {"no RIDER.EPF", "DozurezUza.dat", [](auto& files, const Install&) { RemoveEntries(files, {"RIDER.EPF"}); },
         Missing("DozurezUza.dat", "RIDER.EPF", "Aset baju penunggang tidak valid: ")},
        {"no RIDER.IDX", "DozurezUza.dat", [](auto& files, const Install&) { RemoveEntries(files, {"RIDER.IDX"}); },
         Text("RIDER.IDX di DozurezUza.dat tidak valid.")},
        {"no monster.dna", "mon.dat", [](auto& files, const Install&) { RemoveEntries(files, {"monster.dna"}); },
         Missing("mon.dat", "monster.dna")},
        {"no DRWORDER.TBL", "char.dat", [](auto& files, const Install&) { RemoveEntries(files, {"DRWORDER.TBL"}); },
         Text("DRWORDER.TBL karakter tidak valid.")},
    };
    for (const BrokenCase& broken : cases) {
        SCOPED_TRACE(broken.what);
        // Each case gets a fresh install and a fresh world, so one case's damage cannot cause the
        // error another case expects.
        Install install;
        install.ChangeArchive(broken.archive, [&](auto& files) { broken.change(files, install); });
        WorldView world;
        std::string error;
        EXPECT_FALSE(install.Load(world, error));
        // The whole text is compared, so a load that fails for some other reason than the planted
        // one does not pass.
        EXPECT_EQ(error, broken.expected(install));
        DestroyWorldView(world);
    }
}

TEST(AssetCatalogue, AnOptionalArchiveThatExistsMustOpen) {
    for (const char* archive : {"MapExt.dat", "DozurezUza.dat"}) {
        Install install;
        // Removing the link first matters here too: opening the path for writing would otherwise
        // empty the build's own archive.
        install.Remove(fs::path("data") / archive);
        // The stream is a temporary that closes at the end of this statement, so the text is in
        // the file before the load opens it.
        std::ofstream(install.Parent() / archive) << "not an archive";
        WorldView world;
        std::string error;
        // An optional archive may be absent, but one that is present and unreadable ends the load
        // instead of being treated as absent.
        EXPECT_FALSE(install.Load(world, error));
        EXPECT_EQ(error, "Tabel isi arsip DAT rusak atau tidak didukung: " + (install.Parent() / archive).string());
        DestroyWorldView(world);
    }
}

TEST(AssetCatalogue, AFailedLoadKeepsWhatCameBeforeAndLeavesTheSummaryEmpty) {
    Install install;
    WorldView world;
    std::string error;
    ASSERT_TRUE(install.Load(world, error)) << error;
    // The first load succeeded and filled the summary, so the check below shows that a failing
    // load clears the old numbers and does not leave them standing.
    install.Remove("data/client/misc.dat");
    EXPECT_FALSE(install.Load(world, error));
    EXPECT_EQ(error, "Tidak dapat membuka arsip DAT: " + (install.DataFolder() / "misc.dat").string());
    EXPECT_EQ(GetAssetStatistics(world), AssetSummary{});
    EXPECT_GT(GetBankFrameCount(world.creature_bank), 0u);  // loaded just before the failing step
    DestroyWorldView(world);
}

}  // namespace
