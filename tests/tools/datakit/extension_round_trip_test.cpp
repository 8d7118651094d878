// The writers of animation, object, map-extension and extension configuration files against their readers.
#include <gtest/gtest.h>

#include <random>

#include "client/data/characters/armor_animation_table.h"
#include "client/data/characters/bow_adapter.h"
#include "client/data/characters/costume_hands.h"
#include "client/data/characters/draw_order_table.h"
#include "client/data/characters/ghost_picture.h"
#include "client/data/characters/mount_config.h"
#include "client/data/characters/rider_outfits.h"
#include "client/data/maps/map_extension_index.h"
#include "client/data/maps/static_object_table.h"
#include "client/data/sprites/dna_table.h"
#include "tools/datakit/armor_animation_writer.h"
#include "tools/datakit/bow_adapter_writer.h"
#include "tools/datakit/costume_hands_writer.h"
#include "tools/datakit/dna_writer.h"
#include "tools/datakit/draw_order_writer.h"
#include "tools/datakit/ghost_picture_writer.h"
#include "tools/datakit/map_extension_writer.h"
#include "tools/datakit/mount_config_writer.h"
#include "tools/datakit/rider_outfits_writer.h"
#include "tools/datakit/static_object_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Both ends are included. The draw is made as long long because the standard distribution does not
// accept 8-bit types, and then cast back to T, which loses nothing as the bounds came from T.
template <typename T>
T Random(std::mt19937& random, T low, T high) {
    return static_cast<T>(std::uniform_int_distribution<long long>(low, high)(random));
}

// Compares two tables level by level: definitions, blocks, frames. Each size is checked before its
// elements are indexed, and the first difference ends the comparison, so a failing test learns
// only that the tables differ, not where.
bool SameDna(const DnaTable& a, const DnaTable& b) {
    if (a.definitions.size() != b.definitions.size()) return false;
    for (std::size_t d = 0; d < a.definitions.size(); ++d) {
        const DnaDefinition &x = a.definitions[d], &y = b.definitions[d];
        if (x.frame_base != y.frame_base || x.palette != y.palette || x.blocks.size() != y.blocks.size()) return false;
        for (std::size_t k = 0; k < x.blocks.size(); ++k) {
            if (x.blocks[k].size() != y.blocks[k].size()) return false;
            for (std::size_t i = 0; i < x.blocks[k].size(); ++i) {
                const DnaFrame &p = x.blocks[k][i], &q = y.blocks[k][i];
                if (p.frame != q.frame || p.duration != q.duration || p.flag != q.flag) return false;
            }
        }
    }
    return true;
}

// Builds a table whose values span their whole ranges. Definitions may have no blocks and blocks
// may have no frames, so empty lists are tried along with full ones.
DnaTable RandomDna(std::mt19937& random, std::size_t definitions) {
    DnaTable table;
    for (std::size_t d = 0; d < definitions; ++d) {
        DnaDefinition definition{static_cast<std::uint32_t>(random()), Random<std::uint16_t>(random, 0, 0xFFFF), {}};
        // Sizes include both ends: 0 to 12 blocks here, 0 to 20 frames in each below.
        definition.blocks.resize(Random<std::size_t>(random, 0, 12));
        for (auto& block : definition.blocks) {
            block.resize(Random<std::size_t>(random, 0, 20));
            for (DnaFrame& frame : block) {
                frame = {Random<std::uint16_t>(random, 0, 0xFFFF), Random<std::uint16_t>(random, 0, 0xFFFF),
                         Random<std::uint8_t>(random, 0, 0xFF)};
            }
        }
        table.definitions.push_back(std::move(definition));
    }
    return table;
}

// A random table must survive writing and parsing, and a definition with too many blocks must be
// refused by the writer.
TEST(ExtensionRoundTrip, AnimationDefinitions) {
    std::mt19937 random(11);
    const DnaTable table = RandomDna(random, 50);
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(WriteDnaTable(table, bytes, error)) << error;
    DnaTable read;
    ASSERT_TRUE(ParseDnaTable(bytes, read, error)) << error;
    EXPECT_TRUE(SameDna(table, read));

    DnaTable too_many_blocks;
    // The 256 blocks are all empty, so it is their number alone that has to be refused.
    too_many_blocks.definitions.push_back({0, 0, std::vector<std::vector<DnaFrame>>(256)});
    EXPECT_FALSE(WriteDnaTable(too_many_blocks, bytes, error));
}

TEST(ExtensionRoundTrip, StaticObjectsAndTheMapExtensionIndex) {
    std::mt19937 random(12);
    StaticObjectTable objects;
    for (int k = 0; k < 40; ++k) {
        StaticObject object{Random<std::uint8_t>(random, 0, 255), {}};
        // 127 is the longest tile list the writer has to take; 128 is tried further down.
        object.tiles.resize(Random<std::size_t>(random, 0, 127));
        for (std::uint16_t& tile : object.tiles) tile = Random<std::uint16_t>(random, 0, 0xFFFF);
        objects.objects.push_back(std::move(object));
    }
    Bytes bytes;
    std::string error;
    ASSERT_TRUE(WriteStaticObjectTable(objects, bytes, error)) << error;
    StaticObjectTable read;
    ASSERT_TRUE(ParseStaticObjectTable(bytes, read, error)) << error;
    ASSERT_EQ(read.objects.size(), objects.objects.size());
    for (std::size_t k = 0; k < read.objects.size(); ++k) {
        EXPECT_EQ(read.objects[k].attribute, objects.objects[k].attribute);
        EXPECT_EQ(read.objects[k].tiles, objects.objects[k].tiles);
    }
    // Only one object is made too long, and only after the comparison above, which still needed
    // the table as it was written.
    objects.objects[0].tiles.resize(128);
    EXPECT_FALSE(WriteStaticObjectTable(objects, bytes, error));

    MapExtensionIndex index;
    // Tile keys run from 1000 to 1000 + 299 * 7 = 3093 with gaps of seven, and their values from 0
    // to 299.
    for (std::uint16_t n = 0; n < 300; ++n) index.tiles[static_cast<std::uint16_t>(1000 + n * 7)] = n;
    // Object values start at 1, not 0: keys 501 to 699 hold 1 to 199.
    for (std::uint16_t n = 1; n < 200; ++n) index.objects[static_cast<std::uint16_t>(500 + n)] = n;
    const Bytes idx = WriteMapExtensionIndex(1000, 400, index);
    EXPECT_EQ(idx, WriteMapExtensionIndex(1000, 400, index));  // the same index always gives the same bytes
    MapExtensionIndex loaded;
    // The 1000 and 400 must be the ones given to the writer. The other two limits just fit the
    // values above: 300 is one past the highest tile value, 199 is the highest object value
    // itself.
    ASSERT_TRUE(LoadMapExtensionIndex(loaded, idx, 1000, 400, 300, 199, error)) << error;
    EXPECT_EQ(loaded.tiles, index.tiles);
    EXPECT_EQ(loaded.objects, index.objects);
}

// Each format is written, read back and compared in turn. The blocks share one generator, so a
// draw added early changes the data of the later ones; the checks still hold, as they compare with
// what was drawn and not with fixed values.
TEST(ExtensionRoundTrip, CharacterExtensionFiles) {
    std::mt19937 random(13);
    std::string error;

    // Each order has the same four letters in a different sequence. The three-letter one below
    // must be refused.
    const std::vector<std::string> orders = {"bhsw", "wshb", "hbws"};
    Bytes bytes;
    ASSERT_TRUE(WriteDrawOrderTable(orders, bytes, error)) << error;
    std::vector<std::string> read_orders;
    ASSERT_TRUE(ParseDrawOrderTable(bytes, read_orders, error)) << error;
    EXPECT_EQ(read_orders, orders);
    EXPECT_FALSE(WriteDrawOrderTable({"bhs"}, bytes, error));

    BowGripOffsets grip;
    for (PixelOffset& offset : grip) offset = {Random(random, -16, 16), Random(random, -16, 16)};
    BowGripOffsets read_grip;
    ASSERT_TRUE(ParseBowGripOffsets(WriteBowGripOffsets(grip), read_grip, error)) << error;
    EXPECT_EQ(read_grip, grip);

    ArmorAnimationTable armor;
    // Six definitions go with six look flags and 30 head attachments. The loader is given the same
    // 30 and 6, so these numbers have to change together.
    armor.animations = RandomDna(random, 6);
    for (int look = 0; look < 6; ++look) armor.look_flags.push_back(Random<std::uint8_t>(random, 0, 255));
    for (int frame = 0; frame < 30; ++frame)
        armor.head_attachments.push_back({Random(random, 0, 103), Random(random, -1, 19)});
    // One writer call fills both buffers, and the loader needs the pair.
    Bytes dna, idx;
    ASSERT_TRUE(WriteArmorAnimationFiles(armor, dna, idx, error)) << error;
    ArmorAnimationTable read_armor;
    ASSERT_TRUE(LoadArmorAnimationIndex(read_armor, dna, idx, 30, 6, error)) << error;
    EXPECT_TRUE(SameDna(read_armor.animations, armor.animations));
    EXPECT_EQ(read_armor.look_flags, armor.look_flags);
    // Ends the test on a wrong count, before the loop indexes 30 entries.
    ASSERT_EQ(read_armor.head_attachments.size(), 30u);
    for (std::size_t i = 0; i < 30; ++i) {
        EXPECT_EQ(read_armor.head_attachments[i].head_pose, armor.head_attachments[i].head_pose);
        EXPECT_EQ(read_armor.head_attachments[i].equipment_pose, armor.head_attachments[i].equipment_pose);
    }

    CostumeHandMap hands;
    // Looks are added out of order and with gaps. The highest is 17, which just fits the 18 passed
    // to the loader.
    for (int look : {3, 0, 17}) {
        CostumeHandOffsets& offsets = hands[static_cast<std::uint16_t>(look)];
        for (PixelOffset& offset : offsets) offset = {Random(random, -64, 64), Random(random, -64, 64)};
    }
    CostumeHandMap read_hands;
    ASSERT_TRUE(LoadCostumeHandOffsets(read_hands, WriteCostumeHandOffsets(hands), 18, error)) << error;
    EXPECT_EQ(read_hands, hands);

    GhostPicture ghost{{}, 24, 5};
    // Four bytes for each pixel, 480 in all. Width and height differ, so swapping them would show.
    ghost.pixels.resize(24 * 5 * 4);
    for (std::uint8_t& b : ghost.pixels) b = Random<std::uint8_t>(random, 0, 255);
    GhostPicture read_ghost;
    ASSERT_TRUE(ParseGhostPicture(WriteGhostPicture(ghost), read_ghost, error)) << error;
    EXPECT_EQ(read_ghost.pixels, ghost.pixels);
    EXPECT_EQ(read_ghost.width, 24u);
    EXPECT_EQ(read_ghost.height, 5u);

    // Three lists side by side, one entry of each per outfit. Their highest values, 88 and 3, stay
    // below the 100 and 4 given to the parser.
    RiderOutfitIndex outfits{{0, 12, 88}, {0, 3, 1}, {1, 0, 1}};
    ASSERT_TRUE(WriteRiderOutfitIndex(outfits, bytes, error)) << error;
    RiderOutfitIndex read_outfits;
    ASSERT_TRUE(ParseRiderOutfitIndex(bytes, 100, 4, read_outfits, error)) << error;
    EXPECT_EQ(read_outfits.first_frames, outfits.first_frames);
    EXPECT_EQ(read_outfits.palettes, outfits.palettes);
    EXPECT_EQ(read_outfits.flags, outfits.flags);
    // With two flags left against three entries in the other lists, the writer must refuse the
    // index.
    outfits.flags.pop_back();
    EXPECT_FALSE(WriteRiderOutfitIndex(outfits, bytes, error));
}

// Writes each mount file and parses it under one shared set of limits, with several values placed
// right at the edge of what those limits allow.
TEST(ExtensionRoundTrip, MountFiles) {
    // Each limit is one above the highest value used below: look 19, frame 199 and palette 5.
    const RidingLimits limits{20, 200, 6};
    std::string error;

    DnaTable mounts;
    // Twenty definitions give looks 0 to 19 an entry, with palettes cycling through 0 to 5.
    for (std::uint16_t d = 0; d < 20; ++d)
        mounts.definitions.push_back({0, static_cast<std::uint16_t>(d % 6), {{{0, 1, 0}}}});
    FixedColourMounts colours;
    // The looks are given unsorted and compared as a set, so their order in the file does not
    // matter. 19 is the last mount defined above.
    ASSERT_TRUE(ParseFixedColourMounts(WriteFixedColourMounts({4, 19, 0}), mounts, 6, colours, error)) << error;
    EXPECT_EQ(colours.looks, (std::unordered_set<std::uint16_t>{4, 19, 0}));

    // The first entry mixes signs and zero; the second leaves its seats at their defaults, and
    // those must come back as well.
    MountSeatMap seats{{2, {{{1, -1}, {32, -32}, {0, 5}, {-7, 7}}}}, {0, {}}};
    MountSeatMap read_seats;
    ASSERT_TRUE(ParseMountSeats(WriteMountSeats(seats), limits, read_seats, error)) << error;
    EXPECT_EQ(read_seats, seats);

    PonyForeground pony{19, -20};
    PonyForeground read_pony;
    ASSERT_TRUE(ParsePonyForeground(WritePonyForeground(pony), limits, read_pony, error)) << error;
    EXPECT_EQ(read_pony.look, 19);
    EXPECT_EQ(read_pony.offset, -20);

    // One configuration is split over two files, each with its own writer and parser.
    UfoMountConfig ufo{true, 3, 5, 10, 20, 30, 199, {-300, 300, 64, 128}, 0.75f, {-1, 2, -3, 4}, true, 188, 4, 1};
    UfoMountConfig read_ufo;
    ASSERT_TRUE(ParseUfoMountConfig(WriteUfoMountConfig(ufo), limits, read_ufo, error)) << error;
    // Fills the same object as the parse before it, so it must leave the mount values in place:
    // the comparisons below look at both halves together.
    ASSERT_TRUE(ParseUfoEffectConfig(WriteUfoEffectConfig(ufo), limits, read_ufo, error)) << error;
    EXPECT_EQ(read_ufo.look, ufo.look);
    EXPECT_EQ(read_ufo.palette, ufo.palette);
    EXPECT_EQ(read_ufo.body_first_frame, ufo.body_first_frame);
    EXPECT_EQ(read_ufo.front_first_frame, ufo.front_first_frame);
    EXPECT_EQ(read_ufo.dome_first_frame, ufo.dome_first_frame);
    EXPECT_EQ(read_ufo.trail_frame, ufo.trail_frame);
    EXPECT_EQ(read_ufo.cockpit, ufo.cockpit);
    // 0.75 is exact in binary, so the scale can be compared without a tolerance. The same goes for
    // 0.25 below.
    EXPECT_EQ(read_ufo.scale, ufo.scale);
    EXPECT_EQ(read_ufo.seat_heights, ufo.seat_heights);
    EXPECT_EQ(read_ufo.effect_first_frame, ufo.effect_first_frame);
    EXPECT_EQ(read_ufo.effect_palette, ufo.effect_palette);
    EXPECT_EQ(read_ufo.trail_palette, ufo.trail_palette);

    // The three empty lists are filled by the loop.
    BajajMountConfig bajaj{true, 7, 2, 0, 184, 199, 0.25f, {}, {}, {}};
    for (std::int32_t f = 0; f < 4; ++f) {
        // Every facing gets its own values, so entries that changed places would show. Facing 0
        // has the cabin -128, 128, 1, 128 and facing 3 has -125, 125, 4, 128.
        bajaj.cabins[static_cast<std::size_t>(f)] = {f - 128, 128 - f, f + 1, 128};
        bajaj.seats[static_cast<std::size_t>(f)] = {f * 3, -f};
        bajaj.exhausts[static_cast<std::size_t>(f)] = {-f, f * 40};
    }
    BajajMountConfig read_bajaj;
    ASSERT_TRUE(ParseBajajMountConfig(WriteBajajMountConfig(bajaj), limits, read_bajaj, error)) << error;
    EXPECT_EQ(read_bajaj.look, bajaj.look);
    EXPECT_EQ(read_bajaj.palette, bajaj.palette);
    EXPECT_EQ(read_bajaj.body_first_frame, bajaj.body_first_frame);
    EXPECT_EQ(read_bajaj.front_first_frame, bajaj.front_first_frame);
    EXPECT_EQ(read_bajaj.exhaust_frame, bajaj.exhaust_frame);
    EXPECT_EQ(read_bajaj.scale, bajaj.scale);
    EXPECT_EQ(read_bajaj.cabins, bajaj.cabins);
    EXPECT_EQ(read_bajaj.seats, bajaj.seats);
    EXPECT_EQ(read_bajaj.exhausts, bajaj.exhausts);

    // The foot offsets take in both signs, zero and the pair -32 and 32, and all differ, so their
    // order is checked too.
    SkateMountConfig skate{true, 11, 5, {-32, 0, 1, 32}};
    SkateMountConfig read_skate;
    ASSERT_TRUE(ParseSkateMountConfig(WriteSkateMountConfig(skate), limits, read_skate, error)) << error;
    EXPECT_EQ(read_skate.look, skate.look);
    EXPECT_EQ(read_skate.palette, skate.palette);
    EXPECT_EQ(read_skate.foot_offsets, skate.foot_offsets);
}

}  // namespace
