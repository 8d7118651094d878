/*
 * Exercises loading, lookup, release and checking of an effect player. The sample effects are
 * either saved as an archive in a temporary folder or written to four byte buffers, which a test
 * can damage before they go to LoadEffectsFromEntries. Loading fills the player's bank, frame
 * palettes and effect table, and the later calls read those same fields. Two tests fill or edit
 * the table directly to reach states the sample does not have. Effect ids are one higher than
 * record numbers, and id 0 means no effect.
 */
#include "client/data/sprites/effect_player.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "client/data/sprites/running_effects.h"
#include "common/byte_order.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/effect_archive_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

struct Entries {
    Bytes epf;
    Bytes pal;
    Bytes table;
    Bytes frame_palettes;
};

// ASSERT_ macros need a void function, so a failed write is reported with EXPECT_TRUE and the
// buffers are returned regardless.
Entries SampleEntries() {
    Entries entries;
    std::string error;
    EXPECT_TRUE(
        WriteEffectEntries(MakeSampleEffects(), entries.epf, entries.pal, entries.table, entries.frame_palettes, error))
        << error;
    return entries;
}

bool Load(EffectPlayer& player, const Entries& entries, std::string& error) {
    return LoadEffectsFromEntries(player, entries.epf, entries.pal, entries.table, entries.frame_palettes, error);
}

TEST(EffectPlayer, LoadsTheEffectArchiveOfAFolder) {
    TempFolder folder;
    std::string error;
    const EffectArchiveSpec spec = MakeSampleEffects();
    ASSERT_TRUE(SaveEffectArchive(folder.path(), spec, error)) << error;

    EffectPlayer player;
    InitEffectPlayer(player);
    ASSERT_TRUE(LoadEffects(player, folder.path(), error)) << error;
    EXPECT_EQ(GetBankFrameCount(player.bank), spec.frames.size());
    EXPECT_EQ(GetBankPaletteCount(player.bank), 2u);
    EXPECT_EQ(player.frame_palettes, spec.frame_palettes);
    EXPECT_EQ(GetEffectCount(player), 4u);
    EXPECT_EQ(FirstPlayableEffectId(player), kSampleSparkEffect);
    ASSERT_NE(FindEffectDefinition(player, kSampleAuraEffect), nullptr);
    EXPECT_EQ(FindEffectDefinition(player, kSampleAuraEffect)->number, kSampleAuraEffect - 1);
    // Id 2 would be record number 1, which the sample lacks. The lookup answers with null, so
    // callers must test the pointer.
    EXPECT_EQ(FindEffectDefinition(player, 2), nullptr);
    EXPECT_EQ(FindEffectDefinition(player, 0), nullptr);

    std::uint64_t imported = 0;
    std::uint64_t decoded = 0;
    // Both counters are outputs: one sample effect falls in the checked number range, and checking
    // it decodes three frames.
    EXPECT_TRUE(VerifyImportedEffects(player, imported, decoded, error)) << error;
    EXPECT_EQ(imported, 1u);
    EXPECT_EQ(decoded, 3u);

    // Loading again starts from nothing running.
    StartEffectAtCell(player, kSampleAuraEffect, 3, 4, 5);
    ASSERT_TRUE(LoadEffects(player, folder.path(), error)) << error;
    EXPECT_EQ(GetActiveEffectCount(player), 0u);
    ReleaseEffects(player);
    EXPECT_EQ(GetEffectCount(player), 0u);
    EXPECT_EQ(GetBankFrameCount(player.bank), 0u);
}

TEST(EffectPlayer, RefusesEntriesThatDoNotFitTogether) {
    // The FRM entry is a little-endian 32-bit count followed by four bytes per frame. Cutting four
    // bytes or changing the count breaks the match with EFFECT.EPF, while bytes after the last
    // palette are tolerated.
    const std::string frm_error = "EFFECT.FRM tidak cocok dengan jumlah frame EFFECT.EPF.";
    struct Case {
        const char* name;
        std::function<void(Entries&)> damage;
        std::string error_start;  // empty: the load succeeds
    } cases[] = {
        {"as written", [](Entries&) {}, ""},
        {"extra bytes after the palettes", [](Entries& e) { e.frame_palettes.push_back(7); }, ""},
        {"one palette too few", [](Entries& e) { e.frame_palettes.resize(e.frame_palettes.size() - 4); }, frm_error},
        {"count differs", [](Entries& e) { WriteLe32(e.frame_palettes.data(), 11); }, frm_error},
        {"count only", [](Entries& e) { e.frame_palettes.resize(3); }, frm_error},
        {"palettes", [](Entries& e) { e.pal.resize(10); }, "EFFECT.PAL: "},
        {"frames", [](Entries& e) { e.epf.resize(8); }, "EFFECT.EPF: "},
        {"table", [](Entries& e) { e.table.resize(5); }, "EFFECT.TBL: "},
    };
    for (const Case& c : cases) {
        // Fresh buffers for each case keep one case's damage out of the next.
        Entries entries = SampleEntries();
        c.damage(entries);
        EffectPlayer player;
        std::string error;
        const bool loaded = Load(player, entries, error);
        EXPECT_EQ(loaded, c.error_start.empty()) << c.name;
        if (c.error_start.empty()) continue;
        // rfind with position 0 can match only at the very start, so this is a prefix test that
        // does not scan the whole text.
        EXPECT_EQ(error.rfind(c.error_start, 0), 0u) << c.name << ": " << error;
        // A bare entry name such as "EFFECT.PAL: " must be followed by a reason. The FRM text is
        // already complete, so there it only has to be non-empty.
        EXPECT_GT(error.size(), c.error_start == frm_error ? 0u : c.error_start.size()) << c.name;
        EXPECT_EQ(GetActiveEffectCount(player), 0u);
    }
}

TEST(EffectPlayer, ArchiveProblemsComeBackAsTheReaderSaysThem) {
    TempFolder folder;
    EffectPlayer player;
    std::string error;
    EXPECT_FALSE(LoadEffects(player, folder.path(), error));
    EXPECT_FALSE(error.empty());

    // An archive without EFFECT.FRM.
    const Entries entries = SampleEntries();
    const std::vector<DatArchiveFile> files = {
        {"EFFECT.EPF", entries.epf}, {"EFFECT.PAL", entries.pal}, {"EFFECT.TBL", entries.table}};
    ASSERT_TRUE(SaveDatArchive(folder / "efx.dat", files, error)) << error;
    // Drops the text left by the earlier failed load, so the search below sees what this load
    // reports.
    error.clear();
    EXPECT_FALSE(LoadEffects(player, folder.path(), error));
    EXPECT_NE(error.find("EFFECT.FRM"), std::string::npos) << error;
}

TEST(EffectPlayer, FirstPlayableSkipsRecordsWithoutFramesAndNamesTheRecordNumber) {
    EffectPlayer player;
    EffectAnimation empty;
    empty.number = 4;
    EffectAnimation playable;
    playable.number = 9;
    playable.scene_frames = {{0, 10, 1.0f, 0}};
    player.table.animations = {empty, playable};
    // The record with number 4 has no frames and is passed over; number 9 gives id 9 + 1 = 10.
    EXPECT_EQ(FirstPlayableEffectId(player), 10u);
    player.table.animations = {empty};
    EXPECT_EQ(FirstPlayableEffectId(player), 0u);
}

TEST(EffectPlayer, VerifiesOnlyTheClientsOwnEffects) {
    std::string error;
    EffectPlayer player;
    ASSERT_TRUE(Load(player, SampleEntries(), error)) << error;
    // Starting from 9 shows that the call resets both counters even when it finds nothing to
    // check.
    std::uint64_t imported = 9;
    std::uint64_t decoded = 9;

    // Without records from 255 on there is nothing to check, which is not an error.
    std::erase_if(player.table.animations, [](const EffectAnimation& record) { return record.number >= 255; });
    error.clear();
    // False with an empty error means "nothing to check"; callers need the error text to tell this
    // from a real failure.
    EXPECT_FALSE(VerifyImportedEffects(player, imported, decoded, error));
    EXPECT_EQ(imported, 0u);
    EXPECT_EQ(decoded, 0u);
    EXPECT_TRUE(error.empty());

    EffectAnimation broken;
    broken.number = 400;
    // Number 400 puts the record in the checked range. Its second frame names sprite 12, which the
    // sample bank does not hold.
    broken.overlay_frames = {{0, 10, 1.0f, 0}, {12, 10, 1.0f, 0}};
    player.table.animations.push_back(broken);
    EXPECT_FALSE(VerifyImportedEffects(player, imported, decoded, error));
    EXPECT_EQ(error, "Effect references a missing sprite.");
}

}  // namespace
