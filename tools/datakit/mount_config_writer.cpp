/*
 * Serialises mount settings into compact binary records, one function for each kind of record,
 * each starting with its own four-character magic. The bytes hold no field names, so the order and
 * width of the fields are the format, and moving or widening one changes what a reader must
 * expect. The helpers narrow wider values without a range check. The UFO settings are split over
 * two records, one for the mount and one for its effect and trail palette.
 */
#include "tools/datakit/mount_config_writer.h"

#include <bit>
#include <map>

#include "common/byte_order.h"

namespace {

std::vector<std::uint8_t> Magic(const char* magic) {
    // Takes exactly four characters, so the literal's closing zero is left out; a shorter literal
    // must not be passed.
    return {magic, magic + 4};
}

void AppendI16(std::vector<std::uint8_t>& out, std::int32_t value) {
    // Keeps the low 16 bits: -5 is stored as 0xFFFB and is -5 again when read as signed. Values
    // must lie within -32768 to 32767 to survive.
    AppendLe16(out, static_cast<std::uint16_t>(value));
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint64_t value) {
    // Frame numbers are 64 bits wide in the settings but 32 in the record, so they must stay below
    // 4294967296.
    AppendLe32(out, static_cast<std::uint32_t>(value));
}

void AppendMountFloat(std::vector<std::uint8_t>& out, float value) {
    // Stores the float's bit pattern, not a rounded number: 1.0f becomes 0x3F800000.
    AppendLe32(out, std::bit_cast<std::uint32_t>(value));
}

}  // namespace

std::vector<std::uint8_t> WriteFixedColourMounts(const std::vector<std::uint16_t>& looks) {
    std::vector<std::uint8_t> out = Magic("MCL1");
    // The count has 16 bits, so the list may hold at most 65535 looks.
    AppendLe16(out, static_cast<std::uint16_t>(looks.size()));
    for (std::uint16_t look : looks) AppendLe16(out, look);
    return out;
}

std::vector<std::uint8_t> WriteMountSeats(const MountSeatMap& seats) {
    std::vector<std::uint8_t> out = Magic("MST1");
    AppendLe16(out, static_cast<std::uint16_t>(seats.size()));
    // The copy into a std::map puts the looks in ascending order, whatever order the seat map
    // yields.
    for (const auto& [look, offsets] : std::map<std::uint16_t, MountSeatOffsets>(seats.begin(), seats.end())) {
        AppendLe16(out, look);
        for (const PixelOffset& offset : offsets) AppendPixelOffsetLe(out, offset);
    }
    return out;
}

std::vector<std::uint8_t> WritePonyForeground(const PonyForeground& pony) {
    std::vector<std::uint8_t> out = Magic("PFG1");
    AppendI16(out, pony.look);
    AppendI16(out, pony.offset);
    return out;
}

std::vector<std::uint8_t> WriteUfoMountConfig(const UfoMountConfig& ufo) {
    std::vector<std::uint8_t> out = Magic("UFO1");
    AppendLe16(out, ufo.look);
    AppendLe16(out, ufo.palette);
    for (std::uint64_t frame : {ufo.body_first_frame, ufo.front_first_frame, ufo.dome_first_frame, ufo.trail_frame}) {
        AppendU32(out, frame);
    }
    for (std::int32_t value : {ufo.cockpit.x, ufo.cockpit.y, ufo.cockpit.width, ufo.cockpit.height})
        AppendI16(out, value);
    AppendMountFloat(out, ufo.scale);
    for (std::int16_t height : ufo.seat_heights) AppendI16(out, height);
    return out;
}

std::vector<std::uint8_t> WriteUfoEffectConfig(const UfoMountConfig& ufo) {
    std::vector<std::uint8_t> out = Magic("UFJ1");
    AppendU32(out, ufo.effect_first_frame);
    AppendLe16(out, static_cast<std::uint16_t>(ufo.effect_palette));
    // The sequence length is a constant, not a setting, and sits between the two palettes.
    AppendLe16(out, static_cast<std::uint16_t>(kUfoSequenceFrames));
    AppendLe16(out, static_cast<std::uint16_t>(ufo.trail_palette));
    return out;
}

std::vector<std::uint8_t> WriteBajajMountConfig(const BajajMountConfig& bajaj) {
    std::vector<std::uint8_t> out = Magic("BJJ1");
    AppendLe16(out, bajaj.look);
    AppendLe16(out, bajaj.palette);
    for (std::uint64_t frame : {bajaj.body_first_frame, bajaj.front_first_frame, bajaj.exhaust_frame}) {
        AppendU32(out, frame);
    }
    AppendMountFloat(out, bajaj.scale);
    // The three arrays are interleaved: cabin, seat and exhaust of one facing come before those of
    // the next.
    for (std::size_t facing = 0; facing < 4; ++facing) {
        const MountRect& cabin = bajaj.cabins[facing];
        for (std::int32_t value : {cabin.x, cabin.y, cabin.width, cabin.height}) AppendI16(out, value);
        AppendPixelOffsetLe(out, bajaj.seats[facing]);
        AppendPixelOffsetLe(out, bajaj.exhausts[facing]);
    }
    return out;
}

std::vector<std::uint8_t> WriteSkateMountConfig(const SkateMountConfig& skate) {
    std::vector<std::uint8_t> out = Magic("SKT1");
    AppendLe16(out, skate.look);
    AppendLe16(out, skate.palette);
    for (std::int16_t offset : skate.foot_offsets) AppendI16(out, offset);
    return out;
}
