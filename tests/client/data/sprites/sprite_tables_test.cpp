/*
 * Checks the table readers on bytes alone, without an archive. The item and character-part tables
 * go through DecodeEncryptedTable first and are then checked for count, length and ranges; the
 * frame palette table is plain and is parsed directly. Most stored tables come from the data kit's
 * encoder, so one test with fixed bytes guards against an error that encoder and decoder have in
 * common. Failing cases are built to break one rule and reach the check they are named for.
 */
#include "client/data/sprites/sprite_tables.h"

#include <gtest/gtest.h>

#include <vector>

#include "client/data/archives/table_cipher.h"
#include "common/byte_order.h"
#include "tools/datakit/sprite_table_writer.h"
#include "tools/datakit/table_cipher_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(TableCipher, BlocksOfEightBecomeFourBytes) {
    Bytes out;
    std::string error;
    // Twelve bytes are one block and a half, and an empty table has no block at all; both are
    // refused. Sixteen bytes are two blocks and give eight.
    EXPECT_FALSE(DecodeEncryptedTable(Bytes(12, 0), out, error));
    EXPECT_EQ(error, "Ukuran TBL terenkripsi tidak valid.");
    EXPECT_FALSE(DecodeEncryptedTable(Bytes{}, out, error));
    ASSERT_TRUE(DecodeEncryptedTable(Bytes(16, 0), out, error));
    EXPECT_EQ(out.size(), 8u);

    // Each output byte takes its even bits from one stored byte and its odd bits from another; the key position
    // moves back four steps per block.
    const Bytes table = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0, 0xFF, 0x00, 0xAA, 0x55};
    const Bytes stored = EncodeEncryptedTable(table);
    ASSERT_EQ(stored.size(), 24u);
    ASSERT_TRUE(DecodeEncryptedTable(stored, out, error));
    EXPECT_EQ(out, table);
    // Adding 27 before the subtraction keeps it from going below zero when the position wraps.
    // Going from 2 back to 25, for example, gives (2 + 27 - 25) % 27 = 4.
    EXPECT_EQ((TableKeyStartPosition(0) + 27 - TableKeyStartPosition(1)) % 27, 4u);

    // Stored byte 0 gives only its 0xAA bits (to the last output byte); flipping the others changes nothing.
    Bytes noisy = stored;
    noisy[0] ^= 0x55;
    ASSERT_TRUE(DecodeEncryptedTable(noisy, out, error));
    EXPECT_EQ(out, table);
}

// Worked out by hand from the block rule, so that a mistake shared by the decoder and the data kit's encoder (the
// key's running XOR, the step back through the key, the bit interleave) still shows.
TEST(TableCipher, KnownAnswer) {
    Bytes stored;
    // The cast keeps the low eight bits, so the bytes run 11, 48, 85 and wrap at i = 7, where 270
    // becomes 14. The 24 bytes make three blocks, enough to show the step of the key between
    // blocks.
    for (unsigned i = 0; i < 24; ++i) stored.push_back(static_cast<std::uint8_t>(i * 37 + 11));
    Bytes out;
    std::string error;
    ASSERT_TRUE(DecodeEncryptedTable(stored, out, error));
    EXPECT_EQ(out, (Bytes{0xE7, 0x77, 0x3C, 0xF4, 0x34, 0xA5, 0xAC, 0xFA, 0x1D, 0xED, 0x56, 0x87}));
}

TEST(FramePaletteTable, TrustsTheCountOnlyAsFarAsTheFileGoes) {
    std::vector<std::uint16_t> palettes;
    std::string error;
    Bytes file;
    AppendLe32(file, 1000);
    // The entry 0x8003 must read as palette 3: its high bit is not part of the palette number.
    for (std::uint16_t i = 0; i < 10; ++i) AppendLe16(file, i == 4 ? 0x8003 : i);
    file.push_back(0xEE);  // an odd trailing byte is ignored
    ASSERT_TRUE(ParseFramePaletteTable(file, palettes, error));
    ASSERT_EQ(palettes.size(), 10u);
    EXPECT_EQ(palettes[4], 3u);
    EXPECT_EQ(palettes[9], 9u);

    // A count below the number of entries is obeyed, so 2 gives two palettes although ten are
    // stored. The count of 1000 before was cut to the ten that exist.
    WriteLe32(file.data(), 2);
    ASSERT_TRUE(ParseFramePaletteTable(file, palettes, error));
    EXPECT_EQ(palettes.size(), 2u);

    EXPECT_FALSE(ParseFramePaletteTable(Bytes(3, 0), palettes, error));
    EXPECT_EQ(error, "File TBL palet terlalu kecil.");
    // A count without entries and entries with a count of 0 both leave nothing to read, and give
    // the same error.
    EXPECT_FALSE(ParseFramePaletteTable(Bytes{5, 0, 0, 0}, palettes, error));
    EXPECT_EQ(error, "File TBL palet tidak mempunyai entri.");
    EXPECT_FALSE(ParseFramePaletteTable(Bytes{0, 0, 0, 0, 1, 0}, palettes, error));
    EXPECT_EQ(error, "File TBL palet tidak mempunyai entri.");
}

TEST(ItemTable, Records) {
    struct Case {
        const char* what;
        Bytes stored;
        const char* error;  // nullptr: accepted
    };
    Bytes count_only;
    AppendLe32(count_only, 0);
    Bytes short_table;
    AppendLe32(short_table, 2);
    // The buffer decodes without trouble, but 24 bytes is not the length that two records take up,
    // so the length check has to catch it.
    short_table.resize(24, 0);
    const std::vector<Case> cases = {
        {"valid", WriteItemTable({{3, 1}, {0, 2}}), nullptr},
        {"12 stored bytes", Bytes(12, 0), "Ukuran TBL terenkripsi tidak valid."},
        {"count 0", EncodeEncryptedTable(count_only), "Item.tbl tidak mempunyai jumlah record yang valid."},
        {"count above icons", WriteItemTable({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}),
         "Item.tbl tidak mempunyai jumlah record yang valid."},
        {"length differs", EncodeEncryptedTable(short_table), "Item.tbl tidak mempunyai jumlah record yang valid."},
        {"icon out of range", WriteItemTable({{5, 0}}), "Record Item.tbl menunjuk ikon atau palet di luar batas."},
        {"palette out of range", WriteItemTable({{1, 3}}), "Record Item.tbl menunjuk ikon atau palet di luar batas."},
        {"icon twice", WriteItemTable({{1, 0}, {1, 2}}), "Record Item.tbl menunjuk ikon atau palet di luar batas."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts with an old value so that a failed parse is seen to empty the output and not
        // merely leave it alone.
        std::vector<std::uint16_t> palettes = {7};
        std::string error;
        // With 5 icons and 3 palettes, the valid case sets icon 3 to palette 1 and icon 0 to
        // palette 2, and the rest stay 0. Icon 5 and palette 3 are the first values out of range.
        const bool ok = ParseItemTable(c.stored, 5, 3, error, palettes);
        EXPECT_EQ(ok, c.error == nullptr);
        if (ok) {
            EXPECT_EQ(palettes, (std::vector<std::uint16_t>{2, 0, 0, 1, 0}));
        } else {
            EXPECT_EQ(error, c.error);
            EXPECT_TRUE(palettes.empty());
        }
    }
    // Four decoded bytes are too few only when the table has no count at all.
    Bytes tiny = EncodeEncryptedTable(Bytes{});
    std::vector<std::uint16_t> palettes;
    std::string error;
    EXPECT_FALSE(ParseItemTable(tiny, 5, 3, error, palettes));
}

TEST(CharacterPartTable, Records) {
    struct Case {
        const char* what;
        Bytes stored;
        const char* error;
    };
    const char* record_text = "Record TBL part karakter menunjuk look/frame/palette di luar batas.";
    const char* count_text = "Isi TBL part karakter tidak mempunyai jumlah record yang valid.";
    Bytes two_records_of_three;
    AppendLe32(two_records_of_three, 3);
    // Two records of three values each follow a count of 3: 4 + 2 * 12 = 28 bytes where 40 are
    // needed.
    for (std::uint32_t v : {0u, 0u, 0u, 2u, 0u, 12u}) AppendLe32(two_records_of_three, v);
    Bytes zero;
    AppendLe32(zero, 0);
    const std::vector<Case> cases = {
        {"12 stored bytes", Bytes(12, 0), "TBL part karakter terenkripsi mempunyai ukuran tidak valid."},
        {"no looks", EncodeEncryptedTable(zero), count_text},
        {"L = 3 with two records", EncodeEncryptedTable(two_records_of_three), count_text},
        {"looks 0, 2, 2", WriteCharacterPartTable({{0, 0, 0}, {2, 0, 12}, {2, 0, 24}}), record_text},
        {"look out of range", WriteCharacterPartTable({{0, 0, 0}, {2, 0, 12}}), record_text},
        {"palette out of range", WriteCharacterPartTable({{0, 4, 0}}), record_text},
        {"first frame out of range", WriteCharacterPartTable({{0, 0, 36}}), record_text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint64_t> first_frames, palettes;
        std::string error;
        // With 36 frames and 4 palettes, the highest values allowed are 35 and 3, so the cases
        // with 36 and 4 miss by one.
        EXPECT_FALSE(ParseCharacterPartTable(c.stored, 36, 4, first_frames, palettes, error));
        EXPECT_EQ(error, c.error);
    }
    std::vector<std::uint64_t> first_frames, palettes;
    std::string error;
    // Records may come in any order; the output is sorted by look. Look 2 is stored first, and its
    // frame 24 and palette 3 end up last.
    ASSERT_TRUE(ParseCharacterPartTable(WriteCharacterPartTable({{2, 3, 24}, {0, 1, 0}, {1, 0, 12}}), 36, 4,
                                        first_frames, palettes, error))
        << error;
    EXPECT_EQ(first_frames, (std::vector<std::uint64_t>{0, 12, 24}));
    EXPECT_EQ(palettes, (std::vector<std::uint64_t>{1, 0, 3}));
}

}  // namespace
