// The extension files of characters: draw order, bow adapter, armour overlays, costume hands, ghost and rider
// outfits.
#include <gtest/gtest.h>

#include <map>

#include "client/data/characters/armor_animation_table.h"
#include "client/data/characters/bow_adapter.h"
#include "client/data/characters/costume_hands.h"
#include "client/data/characters/draw_order_table.h"
#include "client/data/characters/ghost_picture.h"
#include "client/data/characters/rider_outfits.h"
#include "common/byte_order.h"
#include "tests/client/data/characters/file_cases.h"
#include "tests/client/data/text_bytes.h"
#include "tests/support/temp_folder.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/armor_animation_writer.h"
#include "tools/datakit/bow_adapter_writer.h"
#include "tools/datakit/costume_hands_writer.h"
#include "tools/datakit/dna_writer.h"
#include "tools/datakit/epf_writer.h"
#include "tools/datakit/ghost_picture_writer.h"
#include "tools/datakit/palette_writer.h"
#include "tools/datakit/rider_outfits_writer.h"
#include "tools/datakit/sprite_table_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A record is five bytes, four characters and a semicolon, so the file length has to be a multiple
// of five and not zero. "bhsw;bh" has seven bytes and fails on length. "bhsw;bhswx" has ten, which
// passes the length rule, and fails only because its second record ends in x.
TEST(CharacterExtensions, DrawOrder) {
    const std::string invalid = "DRWORDER.TBL karakter tidak valid.";
    const std::string broken = "DRWORDER.TBL karakter mempunyai record yang rusak.";
    ExpectFileCases({{"empty", {}, invalid},
                     {"not whole records", Text("bhsw;bh"), invalid},
                     {"no semicolon", Text("bhsw;bhswx"), broken},
                     {"valid", Text("bhsw;wshb;"), ""}},
                    [](const Bytes& bytes, std::string& error) {
                        // Starting with an old entry makes the emptiness check mean something: a
                        // failed parse has to clear the list and not leave earlier orders behind.
                        std::vector<std::string> orders{"old!"};
                        const bool ok = ParseDrawOrderTable(bytes, orders, error);
                        EXPECT_EQ(orders.empty(), !ok);
                        return ok;
                    });
    std::vector<std::string> orders;
    std::string error;
    ASSERT_TRUE(ParseDrawOrderTable(Text("bhsw;wshb;"), orders, error));
    // The orders keep their file sequence and lose the semicolon.
    EXPECT_EQ(orders, (std::vector<std::string>{"bhsw", "wshb"}));
}

// An extension archive whose BOWBODY set has `looks` looks of `poses` one-pixel frames each.
class BowBodyArchive {
public:
    // The body uses EXPECT because gtest's ASSERT macros return from the function, which a
    // constructor does not allow. A failed step is therefore reported and the steps after it still
    // run.
    BowBodyArchive(std::uint32_t looks, std::uint32_t poses, bool with_table = true) {
        std::vector<EpfFrameSpec> frames(std::size_t{looks} * poses, EpfFrameSpec{0, 0, 1, 1, {1}});
        Bytes epf, pal;
        std::string error;
        EXPECT_TRUE(WriteEpf(0, 0, frames, epf, error)) << error;
        EXPECT_TRUE(WritePaletteFile(std::vector<Palette>(2), {}, pal, error)) << error;
        std::vector<CharacterPartRecord> records;
        // Look n starts at frame n * poses, so with eight poses look 3 gets the record {3, 1, 24}.
        // The remainder by two keeps the middle value at 0 or 1, within the two palettes written
        // above.
        for (std::uint32_t look = 0; look < looks; ++look) records.push_back({look, look % 2, look * poses});
        std::vector<DatArchiveFile> files = {{"BOWBODY.EPF", epf}, {"BOWBODY.PAL", pal}};
        // Leaving out only the table keeps the frames and palettes intact, so a load that fails
        // has the missing table as its cause.
        if (with_table) files.push_back({"BOWBODY.TBL", WriteCharacterPartTable(records)});
        EXPECT_TRUE(SaveDatArchive(temp_ / "DozurezUza.dat", files, error)) << error;
        EXPECT_TRUE(OpenDatArchive(archive, temp_ / "DozurezUza.dat", error)) << error;
    }
    DatArchive archive;

private:
    TempFolder temp_;
};

// 236 looks is a minimum and not an exact count: 300 looks load and 235 do not. The pose count is
// exact, since 236 looks of nine poses fail although they hold more frames than needed. A missing
// table fails with the same text as a wrong count.
TEST(CharacterExtensions, BowBodyNeedsEightPosesForEveryCanonicalLook) {
    const std::string text = "Native bow adapter requires eight poses for each canonical body look.";
    const struct {
        std::uint32_t looks, poses;
        bool with_table;
        bool loads;
    } cases[] = {{236, 8, true, true},
                 {300, 8, true, true},
                 {235, 8, true, false},
                 {236, 9, true, false},
                 {236, 8, false, false}};
    for (const auto& c : cases) {
        BowBodyArchive archive(c.looks, c.poses, c.with_table);
        SpriteBank bank;
        CharacterPartTable table;
        std::uint64_t looks = 0;
        std::string error;
        EXPECT_EQ(LoadBowBodySet(archive.archive, bank, table, looks, error), c.loads) << c.looks << "x" << c.poses;
        EXPECT_EQ(error, c.loads ? "" : text);
        if (c.loads) {
            EXPECT_EQ(looks, c.looks);
            // The frame count must cover the whole set and not just the first 236 looks: 300 looks
            // give 2400 frames. The cast makes the product 64 bits wide, like the count it is
            // compared with.
            EXPECT_EQ(GetBankFrameCount(bank), std::uint64_t{c.looks} * 8);
            EXPECT_EQ(table.first_frames.size(), c.looks);
        }
    }
}

TEST(CharacterExtensions, BowEligibilityAndGrip) {
    ExpectFileCases({{"one per look", {0, 1, 1}, ""},
                     {"too short", {0, 1}, "Invalid native bow eligibility."},
                     {"too long", {0, 1, 0, 0}, "Invalid native bow eligibility."},
                     {"not 0 or 1", {0, 2, 1}, "Invalid native bow eligibility."}},
                    [](const Bytes& bytes, std::string& error) {
                        // The 9 is neither a legal flag nor part of a test input, so it shows up
                        // if a failed parse leaves the old list in place. The parser gets a look
                        // count of 3, which makes three bytes the one accepted length.
                        std::vector<std::uint8_t> eligibility{9};
                        const bool ok = ParseBowEligibility(bytes, 3, eligibility, error);
                        EXPECT_EQ(eligibility, ok ? bytes : Bytes{});
                        return ok;
                    });

    BowGripOffsets grip;
    // Entries 0 and 7 sit exactly on the limits, which shows that -16 and 16 are themselves
    // allowed on both axes. The 17 set below is the first value past the upper limit.
    grip[0] = {-16, 16};
    grip[7] = {16, -16};
    BowGripOffsets beyond = grip;
    beyond[3].y = 17;
    Bytes longer = WriteBowGripOffsets(grip);
    longer.push_back(0);
    ExpectFileCases({{"valid", WriteBowGripOffsets(grip), ""},
                     {"missing", {}, "Invalid bow grip offsets."},
                     {"longer", longer, "Invalid bow grip offsets."},
                     {"outside", WriteBowGripOffsets(beyond), "Bow grip outside native bounds."}},
                    [&](const Bytes& bytes, std::string& error) {
                        BowGripOffsets read{};
                        // Unlike the eligibility list, grip offsets must survive a failed parse
                        // unchanged. In the "outside" case the bad value is in entry 3, after this
                        // one, so a parser that stored entries while still checking them would
                        // already have overwritten {5, 5} and be caught.
                        read[1] = {5, 5};
                        const bool ok = ParseBowGripOffsets(bytes, read, error);
                        EXPECT_EQ(read[1], ok ? grip[1] : (PixelOffset{5, 5}));
                        return ok;
                    });
}

TEST(CharacterExtensions, ArmorIndexMustMatchTheBodyLooksTheBankAndItsAnimations) {
    // Two BODY looks, three ARMA frames.
    ArmorAnimationTable table;
    table.animations.definitions = {{0, 0, {{{0, 10, 0}}}}, {3, 1, {}}};
    // There is one flag per body look, and the two animation definitions above have to match that
    // same count of two.
    table.look_flags = {1, 0};
    // There is one attachment per frame, three here. The first two hold the extremes that must
    // load: head pose 0 with equipment pose -1, and 103 with 19. The cases below step just past
    // them with 104, -2 and 20.
    table.head_attachments = {{0, -1}, {103, 19}, {50, 0}};
    Bytes dna, idx;
    std::string error;
    ASSERT_TRUE(WriteArmorAnimationFiles(table, dna, idx, error)) << error;

    // Builds a damaged index from a changed copy, leaving the shared table as it is for the other
    // cases. Only the index is rewritten, so it can be paired with the good DNA bytes and the
    // fault stays on one side.
    auto idx_with = [&](auto change) {
        ArmorAnimationTable copy = table;
        change(copy);
        return WriteArmorIndex(copy);
    };
    Bytes wrong_magic = idx;
    wrong_magic[3] = '2';
    Bytes longer = idx;
    longer.push_back(0);
    DnaTable three;
    // Three empty definitions make a file that can be written properly but disagrees with the two
    // body looks, so the case tests the count and not the DNA format.
    three.definitions.resize(3);
    Bytes three_dna;
    ASSERT_TRUE(WriteDnaTable(three, three_dna, error));

    const std::string mismatch = "Armor animation index/sequence mismatch.";
    const std::string attachment = "Invalid armor head attachment.";
    const struct {
        std::string name;
        Bytes dna, idx;
        std::string text;
    } cases[] = {
        {"valid", dna, idx, ""},
        {"short", dna, Bytes(idx.begin(), idx.begin() + 11), mismatch},
        {"magic", dna, wrong_magic, mismatch},
        {"longer", dna, longer, mismatch},
        {"fewer looks", dna, idx_with([](ArmorAnimationTable& t) { t.look_flags.pop_back(); }), mismatch},
        {"more frames", dna, idx_with([](ArmorAnimationTable& t) { t.head_attachments.push_back({}); }), mismatch},
        {"broken DNA", Bytes(dna.begin(), dna.end() - 1), idx, mismatch},
        {"DNA of three", three_dna, idx, mismatch},
        {"head pose 104", dna, idx_with([](ArmorAnimationTable& t) { t.head_attachments[2].head_pose = 104; }),
         attachment},
        {"equipment -2", dna, idx_with([](ArmorAnimationTable& t) { t.head_attachments[0].equipment_pose = -2; }),
         attachment},
        {"equipment 20", dna, idx_with([](ArmorAnimationTable& t) { t.head_attachments[1].equipment_pose = 20; }),
         attachment},
    };
    for (const auto& c : cases) {
        ArmorAnimationTable read;
        // Gives the loader old content to remove. A good load must replace it with the table's
        // flags, and a failed one must leave it empty.
        read.look_flags = {7};
        // The string is shared by all the cases and by the writers above, so it is cleared to keep
        // one case's text out of the next comparison.
        error.clear();
        // The 3 is the number of ARMA frames and the 2 the number of body looks; the index has to
        // agree with both.
        const bool ok = LoadArmorAnimationIndex(read, c.dna, c.idx, 3, 2, error);
        EXPECT_EQ(ok, c.text.empty()) << c.name;
        EXPECT_EQ(error, c.text) << c.name;
        if (ok) {
            EXPECT_EQ(read.look_flags, table.look_flags);
            EXPECT_EQ(read.head_attachments[1].head_pose, 103);
            EXPECT_EQ(read.head_attachments[0].equipment_pose, -1);
            EXPECT_EQ(GetDnaDefinitionCount(read.animations), 2u);
        } else {
            // All three parts are emptied together on failure, so a caller never sees flags from
            // one index beside attachments or animations from another.
            EXPECT_TRUE(read.look_flags.empty()) << c.name;
            EXPECT_TRUE(read.head_attachments.empty()) << c.name;
            EXPECT_TRUE(read.animations.definitions.empty()) << c.name;
        }
    }
}

TEST(CharacterExtensions, CostumeHands) {
    CostumeHandMap hands;
    // Both limits, -64 and 64, are allowed, and pose 103 is used to reach the far end of a record.
    // The 65 set further down is the first value outside.
    hands[4][0] = {-64, 64};
    hands[4][103] = {64, -64};
    hands[0][50] = {1, 2};
    const Bytes valid = WriteCostumeHandOffsets(hands);
    Bytes wrong_magic = valid;
    wrong_magic[0] = 'h';
    Bytes shorter = valid;
    shorter.pop_back();
    Bytes repeated = valid;
    // The header takes 8 bytes and each record 418: a 16-bit look and 104 poses of four bytes.
    // Offset 426 is thus the look of the second record. Changing it from 4 to 0 repeats the look
    // of the first record while the length stays right.
    WriteLe16(repeated.data() + 8 + 418, 0);
    CostumeHandMap beyond = hands;
    beyond[4][7].x = 65;
    const std::string size = "Invalid costume hand size.";
    ExpectFileCases({{"valid", valid, ""},
                     {"no records", WriteCostumeHandOffsets({}), ""},
                     {"seven bytes", Bytes(valid.begin(), valid.begin() + 7), "Invalid costume hand header."},
                     {"magic", wrong_magic, "Invalid costume hand header."},
                     {"length", shorter, size},
                     {"more records than looks",
                      WriteCostumeHandOffsets({{0, {}}, {1, {}}, {2, {}}, {3, {}}, {4, {}}, {5, {}}}), size},
                     {"look beyond", WriteCostumeHandOffsets({{5, {}}}), "Invalid costume hand look."},
                     {"repeated look", repeated, "Invalid costume hand look."},
                     {"outside", WriteCostumeHandOffsets(beyond), "Costume hand outside bounds."}},
                    [&](const Bytes& bytes, std::string& error) {
                        CostumeHandMap read{{3, {}}};
                        // With a look count of 5, looks 0 to 4 are legal. A record for look 5 is
                        // refused by its look, while six records are already refused by size,
                        // since looks may not repeat. A file with no records is accepted.
                        const bool ok = LoadCostumeHandOffsets(read, bytes, 5, error);
                        // The file without records also loads, so the contents are compared only
                        // for the full one. The old entry for look 3 is not in the expected map,
                        // so the comparison also proves that it was dropped.
                        if (ok && bytes == valid) {
                            EXPECT_EQ(read, hands);
                        }
                        if (!ok) {
                            EXPECT_TRUE(read.empty());
                        }
                        return ok;
                    });
}

TEST(CharacterExtensions, Ghost) {
    // The pixel byte count is passed separately from the dimensions so that the two can disagree.
    // A matching picture needs width * height * 4 bytes, which is 128 for 16x2.
    auto ghost = [](std::uint32_t width, std::uint32_t height, std::size_t pixel_bytes) {
        return WriteGhostPicture({Bytes(pixel_bytes, 0x5A), width, height});
    };
    Bytes seven_frames = ghost(16, 2, 128);
    // Overwrites only the 32-bit field at offset 12, so the picture still has the dimensions and
    // pixels of the valid one.
    WriteLe32(seven_frames.data() + 12, 7);
    Bytes wrong_magic = ghost(16, 2, 128);
    wrong_magic[0] = 'X';
    const std::string header = "GHOST.RGBA di DozurezUza.dat tidak mempunyai header RGBA yang valid.";
    const std::string size = "Dimensi GHOST.RGBA di DozurezUza.dat tidak valid.";
    // A file with a head and no pixels gets the header error, so the zero width and zero height
    // cases carry four pixel bytes to reach the size check. Width 12 comes with its full 12 * 2 *
    // 4 = 96 bytes, which leaves the width itself as the reason for refusal.
    ExpectFileCases({{"16x2", ghost(16, 2, 128), ""},
                     {"missing", {}, header},
                     {"head only", ghost(16, 2, 0), header},
                     {"magic", wrong_magic, header},
                     {"width 12", ghost(12, 2, 96), size},
                     {"width 0", ghost(0, 2, 4), size},
                     {"height 0", ghost(8, 0, 4), size},
                     {"seven frames", seven_frames, size},
                     {"pixels short", ghost(16, 2, 127), size},
                     {"pixels long", ghost(16, 2, 132), size},
                     {"negative width", ghost(0x80000000u, 1, 8), size},
                     // 4 x width x height wraps to 16 in 64 bits; the size check must not be fooled.
                     {"product wraps", ghost(0x40000000u, 0x40000000u, 16), size}},
                    [](const Bytes& bytes, std::string& error) {
                        GhostPicture read;
                        return ParseGhostPicture(bytes, read, error);
                    });
    GhostPicture read;
    std::string error;
    ASSERT_TRUE(ParseGhostPicture(ghost(16, 2, 128), read, error));
    EXPECT_EQ(read.width, 16u);
    EXPECT_EQ(read.height, 2u);
    EXPECT_EQ(read.pixels, Bytes(128, 0x5A));
}

TEST(CharacterExtensions, RiderOutfits) {
    // The writer has to accept frames, palettes and flags that the parser will refuse, because the
    // out-of-bounds cases are built with it too. A failure to write is reported here and not
    // mistaken for a parser result.
    auto index = [](RiderOutfitIndex outfits) {
        Bytes out;
        std::string error;
        EXPECT_TRUE(WriteRiderOutfitIndex(outfits, out, error)) << error;
        return out;
    };
    // Two outfits, given as columns: first frames, palettes and flags. Each value in the second
    // outfit is the highest that the limits used below allow.
    const Bytes valid = index({{0, 88}, {0, 3}, {0, 1}});
    Bytes longer = valid;
    longer.push_back(0);
    Bytes wrong_magic = valid;
    wrong_magic[1] = 'X';
    const std::string header = "RIDER.IDX di DozurezUza.dat tidak valid.";
    const std::string count = "Jumlah record RIDER.IDX tidak valid.";
    const std::string bounds = "RIDER.IDX menunjuk frame atau palet di luar batas.";
    ExpectFileCases({{"valid", valid, ""},
                     {"missing", {}, header},
                     {"seven bytes", Bytes(valid.begin(), valid.begin() + 7), header},
                     {"magic", wrong_magic, header},
                     {"no records", index({}), count},
                     {"length", longer, count},
                     {"frames beyond", index({{89}, {0}, {0}}), bounds},
                     {"palette beyond", index({{0}, {4}, {0}}), bounds},
                     {"flag 2", index({{0}, {0}, {2}}), bounds}},
                    [&](const Bytes& bytes, std::string& error) {
                        RiderOutfitIndex read{{9}, {9}, {9}};
                        // The limits are 100 frames and 4 palettes. An outfit needs 12 frames from
                        // its first one: 88 + 12 = 100 just fits, while 89 would need 101.
                        // Palettes run from 0 to 3, and a flag is 0 or 1.
                        const bool ok = ParseRiderOutfitIndex(bytes, 100, 4, read, error);
                        if (ok && bytes == valid) {
                            EXPECT_EQ(read.first_frames, (std::vector<std::uint64_t>{0, 88}));
                            EXPECT_EQ(read.flags, (Bytes{0, 1}));
                        }
                        if (!ok) {
                            // The three columns describe the same outfits by position, so a failed
                            // parse must empty them together; each starts with a 9 to prove it.
                            EXPECT_TRUE(read.first_frames.empty() && read.palettes.empty() && read.flags.empty());
                        }
                        return ok;
                    });
}

}  // namespace
