/*
 * Writes small archives with the data kit, opens them and loads sprite banks from them, so the
 * loaders see real entries from start to end. Each load combines an EPF with a PAL and, for most
 * sets, a TBL that says which palette a frame, look or icon uses. The tests check the resulting
 * counts and palettes, and that an error carries the name of the entry at fault. The fixture has
 * to live as long as its archive is in use.
 */
#include "client/data/sprites/sprite_set.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/epf_writer.h"
#include "tools/datakit/palette_writer.h"
#include "tools/datakit/sprite_table_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Every frame is one pixel, as only the number of frames matters to these tests.
Bytes Epf(std::size_t frames) {
    std::vector<EpfFrameSpec> specs(frames, EpfFrameSpec{0, 0, 1, 1, {1}});
    Bytes out;
    std::string error;
    EXPECT_TRUE(WriteEpf(0, 0, specs, out, error));
    return out;
}

Bytes Pal(std::size_t palettes) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(WritePaletteFile(std::vector<Palette>(palettes), {}, out, error));
    return out;
}

// Character-part table of `looks` looks, `poses` frames apart, palettes cycling through `palettes`.
Bytes PartTable(std::uint32_t looks, std::uint32_t poses, std::uint32_t palettes = 1) {
    // For example, 2 looks, 12 poses and 2 palettes give the records {0, 0, 0} and {1, 1, 12}:
    // look, palette, first frame.
    std::vector<CharacterPartRecord> records;
    for (std::uint32_t look = 0; look < looks; ++look) records.push_back({look, look % palettes, look * poses});
    return WriteCharacterPartTable(records);
}

// An archive of the given entries, opened.
class ArchiveFixture {
public:
    // Failures here are EXPECTs because a constructor cannot return early from an ASSERT. The test
    // body goes on after one, so the first message reported is the one to read.
    explicit ArchiveFixture(const std::map<std::string, Bytes>& entries) {
        std::vector<DatArchiveFile> files;
        for (const auto& [name, bytes] : entries) files.push_back({name, bytes});
        std::string error;
        EXPECT_TRUE(SaveDatArchive(temp_ / "a.dat", files, error)) << error;
        EXPECT_TRUE(OpenDatArchive(archive_, temp_ / "a.dat", error)) << error;
    }
    const DatArchive& archive() const { return archive_; }
    std::string path() const { return (temp_ / "a.dat").string(); }

private:
    // Members are destroyed in reverse order, so the archive goes before the folder that holds its
    // file. Keep this order.
    TempFolder temp_;
    DatArchive archive_;
};

TEST(SpriteSet, PlainSetUsesTheFramePaletteTable) {
    // The table has two entries for three frames. Frame 0 gets palette 1 and frame 1 gets palette
    // 0; frame 2 has no entry and falls back to palette 0.
    ArchiveFixture fixture({{"TILE.EPF", Epf(3)}, {"TILE.PAL", Pal(2)}, {"TILE.TBL", WriteFramePaletteTable({1, 0})}});
    SpriteBank bank;
    std::string error;
    ASSERT_TRUE(LoadSpriteSet(fixture.archive(), "TILE", bank, error)) << error;
    EXPECT_EQ(GetBankFrameCount(bank), 3u);
    EXPECT_EQ(GetBankPaletteCount(bank), 2u);
    EXPECT_EQ(GetBankFramePalette(bank, 0), 1u);
    EXPECT_EQ(GetBankFramePalette(bank, 2), 0u);
}

// A missing entry is reported with the archive path, a damaged one with its own name in front of
// the reader's message.
TEST(SpriteSet, FailuresNameTheFile) {
    struct Case {
        const char* what;
        std::map<std::string, Bytes> entries;
        std::string error;  // "@" stands for the archive path
    };
    // Six bytes of 1 make a usable TBL: a count far too large, which is cut to the one entry
    // present. Those cases can then fail only for the PAL or the EPF they are about. Three bytes
    // cannot hold the count, and four hold a count with nothing after it.
    const std::vector<Case> cases = {
        {"no PAL", {{"TILE.EPF", Epf(1)}, {"TILE.TBL", Bytes(6, 1)}}, "File tidak ditemukan di @: TILE.PAL"},
        {"bad PAL",
         {{"TILE.EPF", Epf(1)}, {"TILE.PAL", Bytes(5, 1)}, {"TILE.TBL", Bytes(6, 1)}},
         "TILE.PAL: Tidak ada palet yang valid di file PAL."},
        {"3-byte TBL",
         {{"TILE.EPF", Epf(1)}, {"TILE.PAL", Pal(1)}, {"TILE.TBL", Bytes(3, 1)}},
         "TILE.TBL: File TBL palet terlalu kecil."},
        {"empty TBL",
         {{"TILE.EPF", Epf(1)}, {"TILE.PAL", Pal(1)}, {"TILE.TBL", Bytes(4, 0)}},
         "TILE.TBL: File TBL palet tidak mempunyai entri."},
        {"bad EPF",
         {{"TILE.EPF", Bytes(12, 1)}, {"TILE.PAL", Pal(1)}, {"TILE.TBL", Bytes(6, 1)}},
         "TILE.EPF: Daftar frame EPF tidak valid."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ArchiveFixture fixture(c.entries);
        SpriteBank bank;
        std::string error;
        EXPECT_FALSE(LoadSpriteSet(fixture.archive(), "TILE", bank, error));
        std::string expected = c.error;
        // The temporary path differs for each fixture, so it is filled in only once the archive
        // exists.
        if (auto at = expected.find('@'); at != std::string::npos) expected.replace(at, 1, fixture.path());
        EXPECT_EQ(error, expected);
    }
}

TEST(SpriteSet, CharacterPartsNeedEnoughPosesPerLook) {
    struct Case {
        const char* base;
        std::uint32_t frames, looks;
        bool ok;
        std::uint64_t poses;
    };
    // Poses per look are frames divided by looks, and the least number allowed depends on the set:
    // 16 / 2 = 8 is enough for BOWBODY but not for SPEAR, which passes with 24 / 2 = 12.
    for (const Case& c : {Case{"BODY", 1040, 10, true, 104}, Case{"BOWBODY", 16, 2, true, 8},
                          Case{"SPEAR", 16, 2, false, 0}, Case{"SPEAR", 24, 2, true, 12}}) {
        SCOPED_TRACE(std::string(c.base) + " " + std::to_string(c.frames));
        const std::string base = c.base;
        ArchiveFixture fixture({{base + ".EPF", Epf(c.frames)},
                                {base + ".PAL", Pal(2)},
                                {base + ".TBL", PartTable(c.looks, c.frames / c.looks, 2)}});
        SpriteBank bank;
        std::string error;
        std::uint64_t poses = 0, looks = 0;
        CharacterPartTable table;
        EXPECT_EQ(LoadSpriteSet(fixture.archive(), base, bank, error, &poses, &looks, &table), c.ok);
        if (c.ok) {
            EXPECT_EQ(poses, c.poses);
            EXPECT_EQ(looks, c.looks);
            // The last look starts after all the others, for example at (10 - 1) * 104 = 936 for
            // BODY.
            EXPECT_EQ(table.first_frames.back(), (c.looks - 1) * c.poses);
            EXPECT_EQ(table.palettes[1], 1u);
            // Character parts take their palette by look from the part table, so the bank has no
            // palettes per frame.
            EXPECT_TRUE(bank.frame_palettes.empty());
        } else {
            EXPECT_EQ(error, base + ".EPF/TBL mempunyai jumlah frame yang tidak cocok.");
            EXPECT_EQ(looks, 0u);  // outputs untouched
        }
    }
    // The poses are in order here, 24 / 2 = 12, but look 1 names palette 1 while the PAL has only
    // palette 0. The optional pose and look counts may be null.
    ArchiveFixture fixture({{"Head.EPF", Epf(24)}, {"Head.PAL", Pal(1)}, {"Head.TBL", PartTable(2, 12, 2)}});
    SpriteBank bank;
    std::string error;
    CharacterPartTable table;
    EXPECT_FALSE(LoadSpriteSet(fixture.archive(), "Head", bank, error, nullptr, nullptr, &table));
    EXPECT_EQ(error, "Head.TBL: Record TBL part karakter menunjuk look/frame/palette di luar batas.");
}

TEST(SpriteSet, EpfPalPairAndItems) {
    ArchiveFixture fixture({{"DEADSIGN.EPF", Epf(4)},
                            {"GHOST.PAL", Pal(1)},
                            {"Item.epf", Epf(5)},
                            {"Item.pal", Pal(3)},
                            {"Item.tbl", WriteItemTable({{4, 2}, {1, 1}})}});
    SpriteBank bank;
    std::string error;
    ASSERT_TRUE(LoadEpfPalBank(fixture.archive(), "DEADSIGN.EPF", "GHOST.PAL", bank, error)) << error;
    EXPECT_EQ(GetBankFrameCount(bank), 4u);
    EXPECT_TRUE(bank.frame_palettes.empty());
    // An entry of the wrong kind is refused by the reader it is given to, and the message names
    // that entry. Here the frames are good and an EPF stands where the palettes belong.
    EXPECT_FALSE(LoadEpfPalBank(fixture.archive(), "Item.epf", "DEADSIGN.EPF", bank, error));
    EXPECT_EQ(error, "DEADSIGN.EPF: Tidak ada palet yang valid di file PAL.");
    // The same entry serves as both arguments, and it is a good PAL, so only the reading of the
    // frames can fail.
    EXPECT_FALSE(LoadEpfPalBank(fixture.archive(), "GHOST.PAL", "GHOST.PAL", bank, error));
    EXPECT_EQ(error, "GHOST.PAL: Daftar frame EPF tidak valid.");

    ASSERT_TRUE(LoadItemBank(fixture.archive(), bank, error)) << error;
    // Records are {icon, palette}: icon 4 gets palette 2 and icon 1 gets palette 1. Icons without
    // a record keep palette 0.
    EXPECT_EQ(bank.frame_palettes, (std::vector<std::uint16_t>{0, 1, 0, 0, 2}));

    // Two icons have the indexes 0 and 1, so a record for icon 4 is out of range; its palette 2
    // would be allowed.
    ArchiveFixture bad({{"Item.epf", Epf(2)}, {"Item.pal", Pal(3)}, {"Item.tbl", WriteItemTable({{4, 2}})}});
    EXPECT_FALSE(LoadItemBank(bad.archive(), bank, error));
    EXPECT_EQ(error, "Item.tbl: Record Item.tbl menunjuk ikon atau palet di luar batas.");
}

}  // namespace
