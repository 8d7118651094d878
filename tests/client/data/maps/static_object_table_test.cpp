/*
 * Checks the parser for static object tables against bytes made by the table writer and then cut
 * or patched. A file has a 6-byte head that starts with the object count, then for each object a
 * 7-byte head followed by two bytes per tile. The parser either fills the table or returns false
 * with an error text and an empty table.
 */
#include "client/data/maps/static_object_table.h"

#include <gtest/gtest.h>

#include "common/byte_order.h"
#include "tools/datakit/static_object_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// A failed write is reported but does not end the test, since gtest's fatal assertions cannot be
// used in a function that returns a value.
Bytes Write(const StaticObjectTable& table) {
    Bytes out;
    std::string error;
    EXPECT_TRUE(WriteStaticObjectTable(table, out, error)) << error;
    return out;
}

TEST(StaticObjectTable, RefusesBrokenFilesWithTheirTextAndLeavesTheTableEmpty) {
    const Bytes two = Write({{{1, {10, 11}}, {2, {12}}}});  // 6 + (7 + 4) + (7 + 2) bytes
    auto cut = [&](std::size_t size) { return Bytes(two.begin(), two.begin() + size); };
    auto with_count = [&](std::uint32_t count) {
        Bytes b = two;
        WriteLe32(b.data(), count);
        return b;
    };
    auto with_height = [&](std::uint8_t height) {
        Bytes b = two;
        // Offset 12 is the last byte of the first object's head, its height. At 0x80 it claims 256
        // bytes of tiles where 13 are left.
        b[6 + 6] = height;
        return b;
    };
    const struct {
        Bytes bytes;
        std::string text;
    } cases[] = {
        {cut(5), "SOBJ.TBL terlalu kecil."},
        {with_count(0), "Jumlah object SOBJ.TBL tidak valid."},
        {with_count(50001), "Jumlah object SOBJ.TBL tidak valid."},
        {Bytes{1, 0, 0, 0, 0, 0}, "SOBJ.TBL terpotong pada object 0."},
        {with_height(0x80), "Tinggi object SOBJ.TBL tidak valid."},
        {with_height(0xFF), "Tinggi object SOBJ.TBL tidak valid."},
        {cut(6 + 7 + 3), "Tinggi object SOBJ.TBL tidak valid."},
        {cut(6 + 11 + 6), "SOBJ.TBL terpotong pada object 1."},
        {with_count(3), "SOBJ.TBL terpotong pada object 2."},
    };
    // The error texts count objects from 0, unlike GetStaticObject: with a count of 3 the two real
    // objects are read and object 2 is missing.
    for (const auto& c : cases) {
        // Holds an object beforehand, so a failed parse has to clear it.
        StaticObjectTable table{{{0, {1}}}};
        std::string error;
        EXPECT_FALSE(ParseStaticObjectTable(c.bytes, table, error)) << c.text;
        EXPECT_EQ(error, c.text);
        EXPECT_TRUE(table.objects.empty());
        EXPECT_EQ(GetStaticObject(table, 1), nullptr);
    }
}

TEST(StaticObjectTable, ReadsObjectsWithTheirNumbersFromOne) {
    Bytes bytes = Write({{{0x41, {}}, {0x02, {0x8000, 0xFFFF, 7}}}});
    // The first object's attribute and height follow at offsets 11 and 12 and stay intact.
    for (std::size_t skipped : {4u, 5u, 6u, 7u, 8u, 9u, 10u}) bytes[skipped] = 0xEE;  // file and record heads
    bytes.push_back(0xEE);
    StaticObjectTable table;
    std::string error;
    ASSERT_TRUE(ParseStaticObjectTable(bytes, table, error)) << error;
    EXPECT_EQ(GetStaticObjectCount(table), 2u);

    EXPECT_EQ(GetStaticObject(table, 0), nullptr);
    EXPECT_EQ(GetStaticObject(table, 3), nullptr);
    const StaticObject* first = GetStaticObject(table, 1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->attribute, 0x41);
    EXPECT_TRUE(first->tiles.empty());
    const StaticObject* second = GetStaticObject(table, 2);
    ASSERT_NE(second, nullptr);
    // Tile numbers of 0x8000 and above stay large frame numbers, never negative ones.
    EXPECT_EQ(second->tiles, (std::vector<std::uint16_t>{0x8000, 0xFFFF, 7}));
}

}  // namespace
