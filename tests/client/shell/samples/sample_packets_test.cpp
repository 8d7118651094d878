// The bytes of the sample packets: sizes, the fields readers depend on, the legend walk of the profile samples,
// the three variants of the profile sample, and the rows the preview pages append.
#include "client/shell/preview/sample_packets.h"

#include <gtest/gtest.h>

#include <string>

#include "client/session/connection/payload_io.h"
#include "client/shell/preview/sample_page_data.h"

namespace {

// One entry of a profile's legend list, with its fields in the order in which they are read.
struct Legend {
    std::uint8_t icon = 0;
    std::uint8_t colour = 0;
    std::string text;
};

// Reads the legend list of a 0x34 sample: five texts, the 27-byte fixed block, the slot labels, the 6-byte id
// block, the raw block, the profile text, then the count and its entries. `tail` gets what follows them.
bool ReadProfileLegends(const SamplePayload& payload, std::vector<Legend>& legends, SamplePayload& tail) {
    // Fields that no test needs are read into the same `text` and overwritten; reading them is
    // what moves the reader to the next field.
    PacketReader reader = MakePacketReader(payload);
    std::string text;
    for (int i = 0; i < 5; ++i) {
        if (!ReadShortString(reader, text)) return false;
    }
    std::uint8_t raw_length = 0;
    std::uint8_t count = 0;
    // The order in this condition matters: || works from left to right, so raw_length has been
    // read by the time it says how many bytes to skip. The first read that fails ends the chain.
    if (!SkipBytes(reader, 27) || !ReadShortString(reader, text) || !SkipBytes(reader, 6) ||
        !ReadU8(reader, raw_length) || !SkipBytes(reader, raw_length) || !ReadShortString(reader, text) ||
        !ReadU8(reader, count)) {
        return false;
    }
    // An 8-bit index is enough: with the largest count, 255, the last entry is 254 and the loop
    // stops when the index reaches 255.
    for (std::uint8_t i = 0; i < count; ++i) {
        Legend legend;
        if (!ReadU8(reader, legend.icon) || !ReadU8(reader, legend.colour) || !ReadShortString(reader, legend.text)) {
            return false;
        }
        legends.push_back(std::move(legend));
    }
    // The reader's position is now just behind the last entry, so the tail shows whether the walk
    // ended where the builder put its closing bytes.
    tail.assign(payload.begin() + static_cast<std::ptrdiff_t>(reader.position), payload.end());
    return true;
}

SamplePayload Bytes(std::string_view text) {
    return SamplePayload(text.begin(), text.end());
}

TEST(SamplePackets, SizesOfEverySample) {
    // The sums show where a size comes from. The name packet is 8 bytes plus the 12 letters of the
    // name; the long profile swaps a 2-byte raw block for one of 259 bytes, hence + 257; the
    // classic one lacks the 6-byte id block.
    const struct {
        const char* sample;
        SamplePayload payload;
        std::size_t size;
    } cases[] = {
        {"npc look", BuildSampleNpcLookPacket(), 67},
        {"npc spawn", BuildSampleNpcSpawnPacket(18, 13), 17},
        {"object spawn", BuildSampleObjectSpawnPacket(1, 2, 3, 4, 5), 14},
        {"npc name", BuildSampleNpcNamePacket(0xC0000001, "Penjaga Kota", 7), 8 + 12},
        {"own profile, set 0", BuildSampleSelfProfilePacket(kSampleGroupText, 0), 472},
        {"own profile, set 1", BuildSampleSelfProfilePacket(kSampleGroupText, 1), 611},
        {"player profile", BuildSamplePlayerProfilePacket(2, kSampleProfileSlotLabels), 219},
        {"profile with look", BuildSampleProfileWithLookPacket(7, 0x0265, 9), 219},
        {"long profile", BuildSampleLongProfilePacket(), 219 + 257},
        {"classic profile", BuildSampleClassicProfilePacket(), 219 - 6},
    };
    for (const auto& c : cases) EXPECT_EQ(c.payload.size(), c.size) << c.sample;
}

TEST(SamplePackets, NpcLookCarriesTheMarkerAndTheNameWhereTheNpcFormReadsThem) {
    const SamplePayload payload = BuildSampleNpcLookPacket();
    // Must stop the test on a wrong size, because the fixed offsets below would otherwise read
    // past the end.
    ASSERT_EQ(payload.size(), 67u);
    EXPECT_EQ(ReadU16BE(payload, 0), 18);
    EXPECT_EQ(ReadU16BE(payload, 2), 13);
    EXPECT_EQ(ReadU32BE(payload, 5), 0xC0000001u);
    EXPECT_EQ(payload[14], 0x50);
    EXPECT_EQ(ReadU16BE(payload, 21), 3);
    EXPECT_EQ(ReadU16BE(payload, 24), 0xFFFF);
    EXPECT_EQ(ReadU16BE(payload, 27), 0xFFFF);
    EXPECT_EQ(payload[52], 0x80);
    // The name's length byte is at 54 and the name runs from 55 to the end: 55 + 12 = 67, the
    // whole packet.
    EXPECT_EQ(payload[54], 12);
    EXPECT_EQ(std::string(payload.begin() + 55, payload.end()), "Penjaga Kota");
}

TEST(SamplePackets, SpawnEntriesFullAndShort) {
    const SamplePayload creature = BuildSampleNpcSpawnPacket(0x1234, 0x0506);
    // The entry starts with a count of 1, then x, y, the id and the look, high byte first. The
    // coordinates have different high and low bytes, so swapped bytes would be noticed.
    EXPECT_EQ(creature, (SamplePayload{0, 1, 0x12, 0x34, 0x05, 0x06, 0xC0, 0, 0, 0x16, 0x80, 0x0E, 0, 2, 0, 0, 0}));
    const SamplePayload object = BuildSampleObjectSpawnPacket(0x01020304, 0xFFFF, 9, 0x800E, 3);
    // The builder takes the id first, but the packet has the position before it. The short entry
    // is 14 bytes against 17, even with a look such as 0x800E that has its high bit set.
    EXPECT_EQ(object, (SamplePayload{0, 1, 0xFF, 0xFF, 0, 9, 1, 2, 3, 4, 0x80, 0x0E, 0, 3}));
}

TEST(SamplePackets, OwnProfileLegendSets) {
    const SamplePayload set0 = BuildSampleSelfProfilePacket("Grup", 0);
    const SamplePayload set1 = BuildSampleSelfProfilePacket("Grup", 1);
    // The group text is the fourth text; what precedes the legends is the same for both sets.
    EXPECT_EQ(set0[3], 5);
    EXPECT_EQ(std::string(set0.begin() + 4, set0.begin() + 9), "Tavri");
    EXPECT_EQ(set0.size() + 139, set1.size());
    // The list header: byte 1 and the count, right after the 114-byte equipment text.
    const std::size_t header = 3 + 6 + 8 + 9 + 5 + 1 + 4 + 8 + 15 + 115;
    EXPECT_EQ(set0[header - 115], 114);
    EXPECT_EQ((SamplePayload{set0[header], set0[header + 1]}), (SamplePayload{1, 8}));
    EXPECT_EQ((SamplePayload{set1[header], set1[header + 1]}), (SamplePayload{1, 10}));
    // The last entry of set 1 is forty letters W, and nothing follows it.
    const SamplePayload last = {5, 15, 40};
    // The entry is icon 5, colour 15, length 40 and then the text, so it starts 3 + 40 = 43 bytes
    // before the end.
    EXPECT_TRUE(std::equal(last.begin(), last.end(), set1.end() - 43));
    EXPECT_EQ(std::string(set1.end() - 40, set1.end()), std::string(40, 'W'));
}

TEST(SamplePackets, PlayerProfileLegendCountIsCutTo255) {
    const SamplePayload trailer = {0x02, 0x01, 0xA5};
    // 0 and 2 are short lists, 3 is the smallest that reaches the text checks below, and 300 is
    // more than the count byte can hold.
    for (const std::uint32_t count : {0u, 2u, 3u, 300u}) {
        const SamplePayload payload = BuildSamplePlayerProfilePacket(count, kSampleProfileSlotLabels);
        std::vector<Legend> legends;
        SamplePayload tail;
        ASSERT_TRUE(ReadProfileLegends(payload, legends, tail)) << count;
        EXPECT_EQ(legends.size(), std::min(count, 255u)) << count;
        // The closing bytes must come directly after the entries. With 300 asked for, this would
        // fail if the count were cut to 255 but the remaining 45 entries were still written.
        EXPECT_EQ(tail, trailer) << count;
        if (legends.size() >= 3) {
            EXPECT_EQ(legends[0].text, "Menyelesaikan 107 petualangan kecil");
            EXPECT_EQ((std::pair{legends[1].icon, legends[1].colour}), (std::pair<std::uint8_t, std::uint8_t>{79, 16}));
            EXPECT_EQ(legends[2].text, "Catatan petualangan 3: membantu penduduk kerajaan Tavri.");
            // Numbered entries carry their position counted from 1, so with 300 asked for the last
            // one reads 255.
            EXPECT_EQ(legends.back().text,
                      "Catatan petualangan " + std::to_string(legends.size()) + ": membantu penduduk kerajaan Tavri.");
        }
    }
}

TEST(SamplePackets, ProfileVariantsChangeOnlyTheirBlocks) {
    const SamplePayload base = BuildSamplePlayerProfilePacket(2, kSampleProfileSlotLabels);
    // Each number is a text together with its length byte, 40 bytes in all. The id block then
    // starts at 40 + 27 + 30 = 97, where 30 is the slot labels with their length byte, and the raw
    // block at 103.
    const std::size_t fixed = 9 + 6 + 8 + 8 + 9;  // after the five texts
    const std::size_t id_block = fixed + 27 + 30;
    const std::size_t raw_block = id_block + 6;
    // Confirms the computed offsets against known values before they are used to patch the copy;
    // with a wrong offset the comparisons below would mean little.
    ASSERT_EQ(ReadU32BE(base, id_block), 4099u);
    ASSERT_EQ(base[fixed + 5], 100);

    // Only the low byte of the armour look fits the record.
    SamplePayload expected = base;
    expected[fixed + 5] = 0x65;
    expected[fixed + 6] = 0x21;
    expected[id_block] = 0xAB;
    expected[id_block + 1] = 0xCD;
    expected[id_block + 2] = 0x00;
    expected[id_block + 3] = 0x01;
    EXPECT_EQ(BuildSampleProfileWithLookPacket(0xABCD0001, 0x0265, 0x21), expected);

    // The classic form is the base packet with the id block cut out and everything behind it moved
    // up by 6 bytes.
    expected = base;
    expected.erase(expected.begin() + static_cast<std::ptrdiff_t>(id_block),
                   expected.begin() + static_cast<std::ptrdiff_t>(raw_block));
    EXPECT_EQ(BuildSampleClassicProfilePacket(), expected);

    const SamplePayload long_profile = BuildSampleLongProfilePacket();
    ASSERT_EQ(long_profile.size(), 476u);
    EXPECT_TRUE(std::equal(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(raw_block), long_profile.begin()));
    EXPECT_EQ((SamplePayload{long_profile[raw_block], long_profile[raw_block + 1], long_profile[raw_block + 2]}),
              (SamplePayload{2, 0x01, 0x00}));
    EXPECT_EQ(std::string(long_profile.begin() + static_cast<std::ptrdiff_t>(raw_block) + 3,
                          long_profile.begin() + static_cast<std::ptrdiff_t>(raw_block) + 259),
              std::string(256, 'Z'));
    // Past the raw block the two packets agree again. That block takes 2 bytes in the base and 3 +
    // 256 = 259 in the long form, so the comparison starts at different offsets.
    EXPECT_TRUE(std::equal(base.begin() + static_cast<std::ptrdiff_t>(raw_block) + 2, base.end(),
                           long_profile.begin() + static_cast<std::ptrdiff_t>(raw_block) + 259));
}

TEST(SamplePackets, UserListRowColourOnlyForTheExactNames) {
    const struct {
        std::string_view name;
        std::uint8_t colour;
    } cases[] = {{"Tavri", 3}, {"Z", 6}, {"Tavri ", 143}, {"tavri", 143}, {"z", 143}, {"ZZ", 143}, {"", 143}};
    // The near misses differ by a trailing space, by case or by a doubled letter, and the empty
    // name is tried too; these get 143.
    for (const auto& c : cases) {
        SamplePayload payload;
        AppendSampleUserListRow(payload, 1, 2, 3, 4, c.name);
        // Four small values share two bytes: 1 and 2 become 0x21 with the second in the high half,
        // 3 and 4 become 0x34 with the third in the high half.
        SamplePayload expected = {0x21, 0x34, c.colour, static_cast<std::uint8_t>(c.name.size())};
        expected.insert(expected.end(), c.name.begin(), c.name.end());
        EXPECT_EQ(payload, expected) << c.name;
    }
}

TEST(SamplePackets, ShopAndMailRowsAppendTheirFields) {
    // The byte already in the payload must survive, which shows that the row is appended and the
    // payload is not started anew.
    SamplePayload payload = {0xEE};
    AppendSampleShopEntry(payload, 0x0102, 0x03040506, "Mawar", "Bunga");
    EXPECT_EQ(payload,
              (SamplePayload{0xEE, 1, 2, 0, 3, 4, 5, 6, 5, 'M', 'a', 'w', 'a', 'r', 5, 'B', 'u', 'n', 'g', 'a'}));

    payload.clear();
    AppendSampleMailEntry(payload, 1, 84, "Tavri", 8, 21, "Hi");
    // The id takes two bytes, 0 and 84, between the flag and the sender's length.
    EXPECT_EQ(payload, (SamplePayload{1, 0, 84, 5, 'T', 'a', 'v', 'r', 'i', 8, 21, 2, 'H', 'i'}));
}

// A length byte holds only 255: a longer text is cut there, so the fields after it stay where they belong.
TEST(SamplePackets, TextsLongerThan255BytesAreCutAndTheNextFieldStaysInPlace) {
    const std::string long_text(300, 'x');
    SamplePayload payload;
    AppendSampleShopEntry(payload, 1, 2, long_text, "ok");
    // 7 bytes precede the name, which takes 1 + 255, and "ok" takes 1 + 2. The second text
    // therefore starts at 7 + 256 = 263.
    ASSERT_EQ(payload.size(), 7u + 256u + 3u);
    EXPECT_EQ(payload[7], 255);
    EXPECT_EQ((SamplePayload{payload[263], payload[264], payload[265]}), Bytes("\x02ok"));

    payload.clear();
    AppendSampleMailEntry(payload, 0, 1, long_text, 9, 1, "s");
    EXPECT_EQ(payload[3], 255);
    // The sender's length byte is at 3 and its 255 letters end at 258, so the two numbers, 9 and
    // 1, must follow at 259.
    EXPECT_EQ((SamplePayload(payload.begin() + 259, payload.end())), (SamplePayload{9, 1, 1, 's'}));

    payload.clear();
    AppendSampleUserListRow(payload, 0, 0, 0, 0, long_text);
    EXPECT_EQ(payload.size(), 3u + 256u);
    EXPECT_EQ(payload[3], 255);
}

TEST(SamplePages, MailRowsRunFrom96DownTo81AndOnlyRow84IsFlagged) {
    const auto& rows = GetSampleMailRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].id, 96 - i);
        // The ids fall by one per row, so the flagged id 84 is at index 96 - 84 = 12, the row
        // whose texts are checked below.
        EXPECT_EQ(rows[i].flag, rows[i].id == 84 ? 1 : 0) << rows[i].id;
        EXPECT_FALSE(rows[i].sender.empty()) << rows[i].id;
    }
    EXPECT_EQ(rows[12].subject, "Id Look Baju Item Wall");
    EXPECT_EQ(rows[12].sender, "Tavri");
    EXPECT_EQ(kSampleShopEntries.back().name, "Tavri II");
}

}  // namespace
