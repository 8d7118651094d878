/*
 * Tests the parsers of the small binary mount files on bytes from the matching writers, taken as
 * written or with something spoiled. Tables of cases go through ExpectFileCases, which compares
 * the verdict and the exact error text. Values are judged against shared limits of ten
 * definitions, 100 frames and four palettes, and many valid values sit on the edge of their range,
 * so that one step further must fail. Order matters for the UFO: its effect file is accepted after
 * a UFO file was read into the same record. The last test reads parsed records through a world and
 * checks what releasing the textures resets.
 */
#include "client/data/characters/mount_config.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "client/data/world/world_mounts.h"
#include "client/data/world/world_view.h"
#include "common/byte_order.h"
#include "tests/client/data/characters/file_cases.h"
#include "tools/datakit/mount_config_writer.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Ten RIDINGS definitions over a bank of 100 frames and 4 palettes. Definition d stands on palette d % 4, except
// definition 3 (palette 7, beyond the bank), 4 (no blocks) and 5 (only block 0, on palette 2).
const RidingLimits kLimits{10, 100, 4};

// One table serves good and bad looks: definitions 3 and 4 must be refused, while 5, with block 0
// alone, must pass. Definition 5 has palette 2 where 5 % 4 would give 1, so a test can tell its
// palette from that of looks 1 and 9.
DnaTable MountTable() {
    DnaTable table;
    for (std::uint16_t d = 0; d < 10; ++d) {
        const auto palette = static_cast<std::uint16_t>(d == 3 ? 7 : d == 5 ? 2 : d % 4);
        table.definitions.push_back({d * 10u, palette, {{{0, 100, 0}}, {{1, 100, 0}}}});
    }
    table.definitions[4].blocks.clear();
    table.definitions[5].blocks.resize(1);
    return table;
}

// A sequence takes twelve frames: 88 + 12 - 1 = 99 is the last of the bank, and the cases below
// refuse a start of 89. The cockpit's width and height are the two ends of the accepted range, 128
// and 1. Negative offsets and seat heights show that these fields are read back as signed numbers.
UfoMountConfig ValidUfo() {
    UfoMountConfig ufo;
    ufo.look = 5;
    ufo.palette = 2;
    ufo.body_first_frame = 0;
    ufo.front_first_frame = 12;
    ufo.dome_first_frame = 88;  // its last frame is the bank's last
    ufo.trail_frame = 99;
    ufo.cockpit = {-10, -20, 128, 1};
    ufo.scale = 0.5f;
    ufo.seat_heights = {1, -2, 3, -4};
    return ufo;
}

// Start 84 passes and 85 is refused, which fits a sequence of sixteen frames ending at 99.
// Positions of -128 and 128 must pass, one step beyond is refused. Cabins and seats vary with the
// facing: facing 3 has a cabin 4 wide and 128 - 3 = 125 high, and the seat {3, -3}.
BajajMountConfig ValidBajaj() {
    BajajMountConfig bajaj;
    bajaj.look = 6;
    bajaj.palette = 3;
    bajaj.body_first_frame = 84;
    bajaj.front_first_frame = 0;
    bajaj.exhaust_frame = 99;
    bajaj.scale = 1.0f;
    for (std::size_t facing = 0; facing < 4; ++facing) {
        const auto f = static_cast<std::int32_t>(facing);
        bajaj.cabins[facing] = {-128, 128, 1 + f, 128 - f};
        bajaj.seats[facing] = {f, -f};
        bajaj.exhausts[facing] = {128, -128};
    }
    return bajaj;
}

// The record is taken by value, so the change touches a copy and the caller's valid record can
// serve the next case. The bytes still come from the real writer with a proper header, so a
// refusal can be laid to the changed field.
template <typename Record, typename Change>
Bytes Changed(Record record, std::vector<std::uint8_t> (*write)(const Record&), Change change) {
    change(record);
    return write(record);
}

TEST(MountConfig, FixedColourMounts) {
    const DnaTable mounts = MountTable();
    // The magic and the length are spoiled in the finished bytes, because the writer itself
    // produces a matching header.
    Bytes wrong_magic = WriteFixedColourMounts({1});
    wrong_magic[0] = 'X';
    Bytes longer = WriteFixedColourMounts({1});
    longer.push_back(0);
    const std::string header = "Invalid fixed mount colour header.";
    const std::string size = "Invalid fixed mount colour table size.";
    const std::string look = "Invalid or duplicate fixed mount colour look.";
    const std::string palette = "Fixed mount colour look has no valid native palette.";
    // Five bytes are one short of the header, four of magic and two of count. The order of the
    // checks shows in the texts: eleven times look 0 also repeats a look, yet the size is
    // reported, so the count is judged before the entries are walked.
    ExpectFileCases({{"five bytes", {'M', 'C', 'L', '1', 0}, header},
                     {"magic", wrong_magic, header},
                     {"empty table", WriteFixedColourMounts({}), ""},
                     {"more than the mounts", WriteFixedColourMounts(std::vector<std::uint16_t>(11, 0)), size},
                     {"length", longer, size},
                     {"look beyond", WriteFixedColourMounts({10}), look},
                     {"repeated", WriteFixedColourMounts({1, 2, 1}), look},
                     {"palette beyond the bank", WriteFixedColourMounts({3}), palette},
                     {"no frame", WriteFixedColourMounts({4}), palette},
                     {"block 0 stands in for block 1", WriteFixedColourMounts({5}), ""}},
                    [&](const Bytes& bytes, std::string& error) {
                        // A fresh record for each case keeps an accepted file from influencing the
                        // next one.
                        FixedColourMounts parsed;
                        return ParseFixedColourMounts(bytes, mounts, kLimits.palettes, parsed, error);
                    });

    FixedColourMounts parsed;
    std::string error;
    // Looks 1 and 9 share palette 1 (9 % 4 = 1) and look 5 stands on palette 2, so three looks
    // yield a set of two palettes.
    ASSERT_TRUE(ParseFixedColourMounts(WriteFixedColourMounts({1, 9, 5}), mounts, 4, parsed, error)) << error;
    EXPECT_EQ(parsed.looks, (std::unordered_set<std::uint16_t>{1, 9, 5}));
    EXPECT_EQ(parsed.palettes, (std::unordered_set<std::uint64_t>{1, 2}));
    // Look 2 is good and look 3 is not, so the refusal comes after an entry that could already
    // have been stored. The record must change only once the whole file has passed.
    EXPECT_FALSE(ParseFixedColourMounts(WriteFixedColourMounts({2, 3}), mounts, 4, parsed, error));
    EXPECT_EQ(parsed.looks.size(), 3u);  // a refused file leaves the record as it was
}

TEST(MountConfig, MountSeats) {
    // The seats of look 9 use -32 and 32, the furthest offsets accepted; the table refuses 33 and
    // -33.
    MountSeatMap seats{{1, {{{0, 0}, {1, 1}, {2, 2}, {3, 3}}}}, {9, {{{-32, 32}, {32, -32}, {0, 0}, {0, 0}}}}};
    Bytes wrong_magic = WriteMountSeats(seats);
    wrong_magic[3] = '2';
    Bytes shorter = WriteMountSeats(seats);
    shorter.pop_back();
    Bytes repeated = WriteMountSeats(seats);
    // A map cannot hold a look twice, so the repeat is written into the bytes. A record takes 18
    // bytes, two for the look and four pairs of 16-bit offsets, so 6 + 18 = 24 is where the second
    // record's look stands; it becomes 1, like the first.
    WriteLe16(repeated.data() + 6 + 18, 1);
    Bytes too_many = WriteMountSeats({});
    // The count stands right after the four bytes of magic. Eleven is one more than the ten
    // definitions in the limits.
    WriteLe16(too_many.data() + 4, 11);
    const std::string size = "Invalid mount seat table size.";
    const std::string look = "Invalid or duplicate mount seat look.";
    ExpectFileCases(
        {{"five bytes", {'M', 'S', 'T', '1', 0}, "Invalid mount seat header."},
         {"magic", wrong_magic, "Invalid mount seat header."},
         {"valid", WriteMountSeats(seats), ""},
         {"empty", WriteMountSeats({}), ""},
         {"length", shorter, size},
         {"more than the mounts", too_many, size},
         {"look beyond", WriteMountSeats({{10, {}}}), look},
         {"repeated", repeated, look},
         {"offset 33", WriteMountSeats({{2, {{{0, 0}, {0, 33}, {0, 0}, {0, 0}}}}}), "Invalid mount seat offset."},
         {"offset -33", WriteMountSeats({{2, {{{-33, 0}, {0, 0}, {0, 0}, {0, 0}}}}}), "Invalid mount seat offset."}},
        [](const Bytes& bytes, std::string& error) {
            MountSeatMap parsed;
            return ParseMountSeats(bytes, kLimits, parsed, error);
        });
    MountSeatMap parsed;
    std::string error;
    ASSERT_TRUE(ParseMountSeats(WriteMountSeats(seats), kLimits, parsed, error));
    EXPECT_EQ(parsed, seats);
}

TEST(MountConfig, PonyForeground) {
    // Both values go through the writer unchecked, which lets the table ask for offsets and looks
    // that the parser must refuse.
    auto pony = [](std::int32_t look, std::int32_t offset) { return WritePonyForeground({look, offset}); };
    Bytes longer = pony(1, -4);
    longer.push_back(0);
    const std::string bounds = "Invalid mount foreground bounds.";
    // Offsets from -32 to -4 are accepted, both ends included. The bytes of the magic case would
    // otherwise be a valid file: look 1 and offset 0xFFF0, which is -16 as a signed 16-bit number.
    ExpectFileCases({{"-4", pony(1, -4), ""},
                     {"-32", pony(9, -32), ""},
                     {"-3", pony(1, -3), bounds},
                     {"-33", pony(1, -33), bounds},
                     {"look beyond", pony(10, -10), bounds},
                     {"length", longer, "Invalid mount foreground header."},
                     {"magic", {'P', 'F', 'G', '2', 1, 0, 0xF0, 0xFF}, "Invalid mount foreground header."}},
                    [](const Bytes& bytes, std::string& error) {
                        PonyForeground parsed;
                        return ParsePonyForeground(bytes, kLimits, parsed, error);
                    });
}

TEST(MountConfig, UfoAndItsEffect) {
    // Every changed case starts from a new ValidUfo(), so no change carries over into another
    // case.
    auto ufo_with = [](auto change) { return Changed(ValidUfo(), WriteUfoMountConfig, change); };
    const std::string assets = "UFO.CFG references invalid RIDINGS assets.";
    Bytes wrong_magic = WriteUfoMountConfig(ValidUfo());
    wrong_magic[0] = 'u';
    Bytes shorter = WriteUfoMountConfig(ValidUfo());
    shorter.pop_back();
    // The scale may run from 0.25 to 1, both included. NaN needs its own case because every
    // ordered comparison with it is false, so a test for "too small or too large" alone would let
    // it through. A start of 0xFFFFFFFF guards against wrapping: adding 11 in 32 bits gives 10,
    // which would look like a frame inside the bank.
    ExpectFileCases(
        {{"valid", WriteUfoMountConfig(ValidUfo()), ""},
         {"scale 0.25", ufo_with([](UfoMountConfig& u) { u.scale = 0.25f; }), ""},
         {"scale 1", ufo_with([](UfoMountConfig& u) { u.scale = 1.0f; }), ""},
         {"scale 0.2", ufo_with([](UfoMountConfig& u) { u.scale = 0.2f; }), assets},
         {"scale 1.5", ufo_with([](UfoMountConfig& u) { u.scale = 1.5f; }), assets},
         {"scale NaN", ufo_with([](UfoMountConfig& u) { u.scale = std::nanf(""); }), assets},
         {"scale inf", ufo_with([](UfoMountConfig& u) { u.scale = std::numeric_limits<float>::infinity(); }), assets},
         {"look", ufo_with([](UfoMountConfig& u) { u.look = 10; }), assets},
         {"palette", ufo_with([](UfoMountConfig& u) { u.palette = 4; }), assets},
         {"sequence A", ufo_with([](UfoMountConfig& u) { u.body_first_frame = 89; }), assets},
         {"sequence B", ufo_with([](UfoMountConfig& u) { u.front_first_frame = 0xFFFFFFFF; }), assets},
         {"sequence C", ufo_with([](UfoMountConfig& u) { u.dome_first_frame = 89; }), assets},
         {"frame D", ufo_with([](UfoMountConfig& u) { u.trail_frame = 100; }), assets},
         {"width 0", ufo_with([](UfoMountConfig& u) { u.cockpit.width = 0; }), assets},
         {"height 129", ufo_with([](UfoMountConfig& u) { u.cockpit.height = 129; }), assets},
         {"magic", wrong_magic, "UFO.CFG has an invalid header."},
         {"length", shorter, "UFO.CFG has an invalid header."}},
        [](const Bytes& bytes, std::string& error) {
            UfoMountConfig parsed;
            return ParseUfoMountConfig(bytes, kLimits, parsed, error);
        });

    // The effect fields live in the same record as the UFO's own, but have a writer and a file of
    // their own. Start 88 is again the last at which twelve frames fit.
    UfoMountConfig effect_source;
    effect_source.effect_first_frame = 88;
    effect_source.effect_palette = 3;
    effect_source.trail_palette = 1;
    const Bytes effect = WriteUfoEffectConfig(effect_source);

    // Without a configured UFO even a well-formed effect file is refused, by its header text.
    UfoMountConfig ufo;
    std::string error;
    EXPECT_FALSE(ParseUfoEffectConfig(effect, kLimits, ufo, error));
    EXPECT_EQ(error, "UFOFX.CFG has an invalid header.");
    // A refused UFO file must not count as a configured one, so the effect file is still turned
    // away afterwards.
    EXPECT_FALSE(ParseUfoMountConfig(ufo_with([](UfoMountConfig& u) { u.look = 10; }), kLimits, ufo, error));
    EXPECT_FALSE(ufo.configured);
    EXPECT_FALSE(ParseUfoEffectConfig(effect, kLimits, ufo, error));
    EXPECT_EQ(error, "UFOFX.CFG has an invalid header.");

    ASSERT_TRUE(ParseUfoMountConfig(WriteUfoMountConfig(ValidUfo()), kLimits, ufo, error)) << error;
    EXPECT_TRUE(ufo.configured);
    EXPECT_EQ(ufo.cockpit, (MountRect{-10, -20, 128, 1}));
    EXPECT_EQ(ufo.seat_heights[3], -4);
    EXPECT_EQ(ufo.trail_palette, 2u);  // the UFO palette until an effect file replaces it
    EXPECT_FALSE(ufo.effect_configured);

    Bytes eleven_frames = effect;
    // The frame count is patched in the bytes, as a little-endian 16-bit number at offset 10; the
    // file as written is accepted further down.
    WriteLe16(eleven_frames.data() + 10, 11);
    const std::string effect_assets = "UFOFX.CFG references invalid RIDINGS assets.";
    // These cases cannot use a fresh record as the other tables do: without a configured UFO each
    // would fail with the header text before its own fault was reached.
    for (const auto& [name, bytes, text] : std::vector<FileCase>{
             {"frame count 11", eleven_frames, effect_assets},
             {"frames beyond",
              Changed(effect_source, WriteUfoEffectConfig, [](UfoMountConfig& u) { u.effect_first_frame = 89; }),
              effect_assets},
             {"palette 1",
              Changed(effect_source, WriteUfoEffectConfig, [](UfoMountConfig& u) { u.effect_palette = 4; }),
              effect_assets},
             {"palette 2", Changed(effect_source, WriteUfoEffectConfig, [](UfoMountConfig& u) { u.trail_palette = 4; }),
              effect_assets},
             {"length", Bytes(effect.begin(), effect.end() - 1), "UFOFX.CFG has an invalid header."}}) {
        // The copy keeps the configured UFO intact for the next case and for the accepted file
        // below. Its trail palette must still be 2, the UFO's own, which shows that a refused
        // effect file leaves nothing half applied.
        UfoMountConfig copy = ufo;
        EXPECT_FALSE(ParseUfoEffectConfig(bytes, kLimits, copy, error)) << name;
        EXPECT_EQ(error, text) << name;
        EXPECT_EQ(copy.trail_palette, 2u) << name;
        EXPECT_FALSE(copy.effect_configured) << name;
    }
    // The trail palette moves from 2 to 1 here, the value carried by the effect file.
    ASSERT_TRUE(ParseUfoEffectConfig(effect, kLimits, ufo, error)) << error;
    EXPECT_TRUE(ufo.effect_configured);
    EXPECT_EQ(ufo.effect_first_frame, 88u);
    EXPECT_EQ(ufo.effect_palette, 3u);
    EXPECT_EQ(ufo.trail_palette, 1u);
}

TEST(MountConfig, Bajaj) {
    auto bajaj_with = [](auto change) { return Changed(ValidBajaj(), WriteBajajMountConfig, change); };
    const std::string assets = "Invalid BAJAJ.CFG assets.";
    const std::string shape = "Invalid BAJAJ.CFG cabin/seat/exhaust.";
    Bytes wrong_magic = WriteBajajMountConfig(ValidBajaj());
    wrong_magic[2] = 'X';
    // Two texts split the faults: numbers that point into the bank, and the scale, give the assets
    // text, while cabins, seats and exhausts give the shape text. The faults are spread over
    // different facings, 0 to 3, so a parser that checked a single facing would fail here.
    ExpectFileCases({{"valid", WriteBajajMountConfig(ValidBajaj()), ""},
                     {"magic", wrong_magic, "Invalid BAJAJ.CFG header."},
                     {"length", Bytes(87, 'B'), "Invalid BAJAJ.CFG header."},
                     {"look", bajaj_with([](BajajMountConfig& b) { b.look = 10; }), assets},
                     {"palette", bajaj_with([](BajajMountConfig& b) { b.palette = 4; }), assets},
                     {"sequence A", bajaj_with([](BajajMountConfig& b) { b.body_first_frame = 85; }), assets},
                     {"sequence B", bajaj_with([](BajajMountConfig& b) { b.front_first_frame = 85; }), assets},
                     {"frame C", bajaj_with([](BajajMountConfig& b) { b.exhaust_frame = 100; }), assets},
                     {"scale", bajaj_with([](BajajMountConfig& b) { b.scale = 0.24f; }), assets},
                     {"cabin width 0", bajaj_with([](BajajMountConfig& b) { b.cabins[2].width = 0; }), shape},
                     {"cabin height 129", bajaj_with([](BajajMountConfig& b) { b.cabins[0].height = 129; }), shape},
                     {"cabin x", bajaj_with([](BajajMountConfig& b) { b.cabins[3].x = -129; }), shape},
                     {"seat", bajaj_with([](BajajMountConfig& b) { b.seats[1].y = 129; }), shape},
                     {"exhaust", bajaj_with([](BajajMountConfig& b) { b.exhausts[3].x = -129; }), shape}},
                    [](const Bytes& bytes, std::string& error) {
                        BajajMountConfig parsed;
                        return ParseBajajMountConfig(bytes, kLimits, parsed, error);
                    });
}

TEST(MountConfig, Skate) {
    // The four foot offsets include -32 and 32, so the valid case covers both ends of the range
    // while the caller varies the second one.
    auto skate = [](std::uint16_t look, std::uint16_t palette, std::int16_t foot) {
        return WriteSkateMountConfig({true, look, palette, {0, foot, -32, 32}});
    };
    // Look 9 and palette 3 are the last ones within the limits. The magic case has the full
    // sixteen bytes, so its length cannot be the reason for the refusal.
    ExpectFileCases(
        {{"valid", skate(9, 3, 32), ""},
         {"magic", Bytes{'S', 'K', 'T', '2', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "SKATE.CFG has an invalid header."},
         {"length", Bytes(17, 0), "SKATE.CFG has an invalid header."},
         {"look", skate(10, 0, 0), "SKATE.CFG references invalid RIDINGS assets."},
         {"palette", skate(0, 4, 0), "SKATE.CFG references invalid RIDINGS assets."},
         {"foot 33", skate(0, 0, 33), "SKATE.CFG foot offset is invalid."},
         {"foot -33", skate(0, 0, -33), "SKATE.CFG foot offset is invalid."}},
        [](const Bytes& bytes, std::string& error) {
            SkateMountConfig parsed;
            return ParseSkateMountConfig(bytes, kLimits, parsed, error);
        });
}

TEST(MountConfig, WorldAccessorsCompareSixteenBitLooksAndResetWithTheTextures) {
    WorldView world;
    InitWorldView(world);
    // 0xFFFF stands for "no UFO". The unconfigured records must not match look 0 either, or riders
    // on that mount would be taken for special ones.
    EXPECT_EQ(GetUfoMountLook(world), 0xFFFF);
    EXPECT_EQ(world.pony_foreground.look, -1);
    EXPECT_EQ(world.pony_foreground.offset, -16);
    EXPECT_EQ(world.ufo.scale, 1.0f);
    EXPECT_EQ(world.bajaj.scale, 1.0f);
    EXPECT_FALSE(IsUfoMountLook(world, 0));
    EXPECT_FALSE(IsBajajMountLook(world, 0));
    EXPECT_FALSE(IsSkateMountLook(world, 0));

    world.mount_table = MountTable();
    // The definition count comes from the table and the frame count from the bank, which is still
    // empty. That is why the files below are parsed with kLimits: with no frames at all their
    // sequences could not fit.
    EXPECT_EQ(GetRidingDefinitionCount(world), 10u);
    const RidingLimits limits = GetRidingLimits(world.mount_table, world.mount_bank);
    EXPECT_EQ(limits.definitions, 10u);
    EXPECT_EQ(limits.frames, 0u);

    std::string error;
    ASSERT_TRUE(ParseUfoMountConfig(WriteUfoMountConfig(ValidUfo()), kLimits, world.ufo, error)) << error;
    ASSERT_TRUE(ParseBajajMountConfig(WriteBajajMountConfig(ValidBajaj()), kLimits, world.bajaj, error)) << error;
    ASSERT_TRUE(ParseSkateMountConfig(WriteSkateMountConfig({true, 7, 0, {}}), kLimits, world.skate, error)) << error;
    EXPECT_EQ(GetUfoMountLook(world), 5);
    // Looks are compared by their low 16 bits: 65541 is 65536 + 5 and so matches look 5, and 7 +
    // 0x30000 matches look 7.
    EXPECT_TRUE(IsUfoMountLook(world, 65541));
    EXPECT_FALSE(IsUfoMountLook(world, 6));
    EXPECT_TRUE(IsBajajMountLook(world, 6));
    EXPECT_TRUE(IsSkateMountLook(world, 7 + 0x30000));
    EXPECT_FALSE(IsSkateMountLook(world, 5));

    // Values other than the defaults are set first, so the checks after the release can tell a
    // reset from a field left alone.
    world.pony_foreground = {2, -8};
    world.rider_outfits.first_frames = {1};
    world.ghost.width = 8;
    ReleaseWorldTextures(world);
    EXPECT_FALSE(IsUfoMountLook(world, 5));
    EXPECT_FALSE(IsBajajMountLook(world, 6));
    EXPECT_FALSE(IsSkateMountLook(world, 7));
    EXPECT_EQ(GetUfoMountLook(world), 0xFFFF);
    EXPECT_EQ(world.ufo.scale, 1.0f);
    EXPECT_TRUE(world.rider_outfits.first_frames.empty());
    EXPECT_EQ(world.ghost.width, 0u);
    // The tables and the other mount records stay until the next load replaces them.
    EXPECT_EQ(GetRidingDefinitionCount(world), 10u);
    EXPECT_EQ(world.pony_foreground.look, 2);
}

}  // namespace
