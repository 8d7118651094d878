/*
 * Checks the index that maps extension tile and object numbers to places in the extension banks.
 * WriteMapExtensionIndex makes the bytes, LoadMapExtensionIndex compares them with the sizes of
 * the base and extension banks and fills `tiles` and `objects`, and the Find functions look
 * numbers up there. A refused load has to leave both maps empty, even when the index held a good
 * one before. The last test follows a number through to its definition in the base or the
 * extension table.
 */
#include "client/data/maps/map_extension_index.h"

#include <gtest/gtest.h>

#include "tools/datakit/map_extension_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The banks the tests check against: base TILE frames 0..9 and objects 1..5; the extension adds 4 tile frames
// and 3 objects.
constexpr std::uint32_t kBaseTiles = 10;
// Tile frames count from 0 and objects from 1, so the first number open to an extension is 10 for
// a tile but 6 for an object.
constexpr std::uint32_t kBaseObjects = 5;
constexpr std::uint64_t kExtensionTiles = 4;
// Bounds the values, not the numbers: an object record may point at 1 to 3, a tile record at 0 to
// 3.
constexpr std::uint64_t kExtensionObjects = 3;

// Keeps the four bank sizes fixed, so that the outcome of a load depends on the bytes alone.
bool Load(MapExtensionIndex& index, const Bytes& bytes, std::string& error) {
    return LoadMapExtensionIndex(index, bytes, kBaseTiles, kBaseObjects, kExtensionTiles, kExtensionObjects, error);
}

TEST(MapExtensionIndex, MapsExtensionNumbersAndLeavesBaseNumbersAlone) {
    MapExtensionIndex index;
    InitMapExtensionIndex(index);
    const Bytes bytes = WriteMapExtensionIndex(kBaseTiles, kBaseObjects, {{10, 0}, {11, 1}}, {{6, 1}});
    // A 20-byte header and 4 bytes for each of the three records.
    ASSERT_EQ(bytes.size(), 32u);
    std::string error;
    ASSERT_TRUE(Load(index, bytes, error)) << error;
    EXPECT_EQ(FindExtensionTileFrame(index, 10), 0);
    EXPECT_EQ(FindExtensionTileFrame(index, 11), 1);
    EXPECT_EQ(FindExtensionObject(index, 6), 1);
    // A miss is -1 because 0 is a real frame, as number 10 shows.
    EXPECT_EQ(FindExtensionTileFrame(index, 9), -1);
    EXPECT_EQ(FindExtensionObject(index, 5), -1);
    EXPECT_EQ(FindExtensionTileFrame(index, 6), -1);        // an object number is not a tile number
    EXPECT_EQ(FindExtensionTileFrame(index, 0x1000A), -1);  // beyond 16 bits, never its low half
    EXPECT_EQ(FindExtensionId(index.objects, 6), 1);

    const Bytes empty = WriteMapExtensionIndex(kBaseTiles, kBaseObjects, {}, {});
    ASSERT_EQ(empty.size(), 20u);
    // The index still holds the records of the first load; loading an index without records must
    // replace them, not add to them.
    ASSERT_TRUE(Load(index, empty, error)) << error;
    EXPECT_TRUE(index.tiles.empty());
    EXPECT_TRUE(index.objects.empty());
}

TEST(MapExtensionIndex, RefusesIndexesThatDoNotFitTheBanksAndStaysEmpty) {
    const Bytes valid = WriteMapExtensionIndex(kBaseTiles, kBaseObjects, {{10, 0}}, {{6, 1}});
    // Alters one byte in a copy of the valid index, so the refusal can only come from that byte.
    // The position must lie within its 28 bytes.
    auto changed = [&](std::size_t at, std::uint8_t value) {
        Bytes b = valid;
        b[at] = value;
        return b;
    };
    Bytes longer = valid;
    longer.push_back(0);
    const std::string header = "Map extension index header invalid.";
    const std::string mismatch = "Map extension index does not match the original asset bank.";
    const std::string overlap = "Map extension overlaps an original ID or contains an invalid/duplicate record.";
    auto records = [](std::vector<ExtensionIdRecord> tiles, std::vector<ExtensionIdRecord> objects) {
        return WriteMapExtensionIndex(kBaseTiles, kBaseObjects, tiles, objects);
    };
    Bytes too_many = WriteMapExtensionIndex(kBaseTiles, kBaseObjects, {}, {});
    // In little-endian order these bytes put 0x010000 in the count at byte 12. A reader that kept
    // only 16 bits would see 0 records and find the file length right.
    too_many[12] = 0x00, too_many[13] = 0x00, too_many[14] = 0x01;  // E = 65536, and no records

    // The texts also show the order of the checks: first the header, then the bank sizes and file
    // length, then the records. The two records for tile 10 have another between them, so
    // comparing neighbours alone would miss the duplicate.
    const struct {
        Bytes bytes;
        std::string text;
        bool loads;
    } cases[] = {
        {Bytes(valid.begin(), valid.begin() + 19), header, false},
        {changed(3, '2'), header, false},
        {changed(4, kBaseTiles + 1), mismatch, false},
        {changed(8, kBaseObjects - 1), mismatch, false},
        {longer, mismatch, false},
        {Bytes(valid.begin(), valid.end() - 1), mismatch, false},
        {too_many, mismatch, false},
        // Tile numbers start at the base frame count, values stay inside the extension bank.
        {records({{9, 0}}, {}), overlap, false},
        {records({{10, 3}}, {}), "", true},
        {records({{10, 4}}, {}), overlap, false},
        {records({{10, 0}, {12, 1}, {10, 2}}, {}), overlap, false},
        // Object numbers start above the base count, values are 1-based.
        {records({}, {{5, 1}}), overlap, false},
        {records({}, {{6, 0}}), overlap, false},
        {records({}, {{6, 3}}), "", true},
        {records({}, {{6, 4}}), overlap, false},
        {records({}, {{7, 1}, {7, 2}}), overlap, false},
        // One number may be both a tile and an object: the maps are apart.
        {records({{11, 1}}, {{11, 1}}), "", true},
    };
    for (const auto& c : cases) {
        MapExtensionIndex index;
        std::string error;
        ASSERT_TRUE(Load(index, valid, error)) << error;  // a failed load must also drop what was there
        // The rows that load expect an empty text, so nothing may be left over from the first
        // load.
        error.clear();
        EXPECT_EQ(Load(index, c.bytes, error), c.loads) << c.text;
        EXPECT_EQ(error, c.text);
        if (!c.loads) {
            EXPECT_TRUE(index.tiles.empty());
            EXPECT_TRUE(index.objects.empty());
            // 10 and 6 are the numbers the valid index had just put in, so finding them would mean
            // that old records survived.
            EXPECT_EQ(FindExtensionTileFrame(index, 10), -1);
            EXPECT_EQ(FindExtensionObject(index, 6), -1);
        }
    }
}

TEST(MapExtensionIndex, FindsObjectDefinitionsInTheBaseOrTheExtensionTable) {
    const StaticObjectTable base{{{1, {100}}, {2, {200}}}};
    const StaticObjectTable extension{{{3, {300}}, {4, {400}}}};
    MapExtensionIndex index;
    std::string error;
    // Two base objects and two extension objects, without tiles. Record {3, 2} sends number 3 to
    // the second extension object, attribute 4, and {9, 1} sends 9 to the first, attribute 3.
    ASSERT_TRUE(LoadMapExtensionIndex(index, WriteMapExtensionIndex(0, 2, {}, {{3, 2}, {9, 1}}), 0, 2, 0, 2, error))
        << error;
    const struct {
        std::uint64_t number;
        int attribute;  // -1: none
    } cases[] = {{0, -1}, {1, 1}, {2, 2}, {3, 4}, {4, -1}, {9, 3}, {0x10003, -1}};
    // Numbers 1 and 2 go straight to the base table. Number 4 has no record and gives null
    // although an object with attribute 4 exists, and 0x10003 must not be cut to 3.
    for (const auto& c : cases) {
        const StaticObject* object = FindObjectDefinition(base, index, extension, c.number);
        if (c.attribute < 0) {
            EXPECT_EQ(object, nullptr) << c.number;
        } else {
            // Stops the test on null, since the next line reads through the pointer.
            ASSERT_NE(object, nullptr) << c.number;
            EXPECT_EQ(object->attribute, c.attribute) << c.number;
        }
    }
}

}  // namespace
