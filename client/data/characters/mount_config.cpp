/*
 * Turns the binary mount files into typed records that are checked against the mount definitions,
 * frames and palettes. Each parser proves the four-byte magic and the exact size first, so the
 * fixed offsets it reads afterwards stay inside the data. It then checks the values and writes to
 * the caller's record only after the last check, which is why most parsers fill a local copy.
 * ParseUfoMountConfig and ParseUfoEffectConfig share one record and must run in that order.
 */
#include "client/data/characters/mount_config.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "common/byte_order.h"

namespace {

bool Refuse(std::string& error, const char* text) {
    error = text;
    return false;
}

// The length test comes first, so memcmp never reads past a short or empty span.
bool HasMagic(std::span<const std::uint8_t> bytes, const char* magic) {
    return bytes.size() >= 4 && std::memcmp(bytes.data(), magic, 4) == 0;
}

std::int16_t ReadLeI16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(ReadLe16(p));
}

bool InRange(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

// A sequence of `length` frames starting at `first` lies inside the bank.
bool SequenceFits(std::uint64_t first, std::uint64_t length, std::uint64_t frames) {
    // The callers pass 32-bit file values widened to 64 bits, so the sum can't wrap. With 100
    // frames, a sequence of 12 may start at 88 (88 + 12 = 100) but not at 89.
    return first + length <= frames;
}

// The scale comes from raw file bits, which can also encode NaN or infinity; both are refused
// here.
bool ValidScale(float scale) {
    return std::isfinite(scale) && scale >= 0.25f && scale <= 1.0f;
}

// MOUNTCOL.CFG and MOUNTSEAT.CFG share their head: magic, u16 count (at most one entry per mount look), records.
bool ReadMountTableHead(std::span<const std::uint8_t> bytes, const char* magic, std::uint64_t mount_looks,
                        std::size_t record_size, const char* header_text, const char* size_text, std::uint16_t& count,
                        std::string& error) {
    // Six bytes are the least that hold the magic and the count, so the count can be read right
    // after this test.
    if (bytes.size() <= 5 || !HasMagic(bytes, magic)) return Refuse(error, header_text);
    count = ReadLe16(bytes.data() + 4);
    // The size must match exactly, so trailing bytes are refused too. Two seat records need 6 + 2
    // x 18 = 42 bytes. A count of zero with only the head passes and leads to an empty table.
    if (count > mount_looks || bytes.size() != kMountTableHeadSize + record_size * count) {
        return Refuse(error, size_text);
    }
    return true;
}

}  // namespace

// The counts are copied, not referenced: take new limits if the table or the bank is loaded again.
RidingLimits GetRidingLimits(const DnaTable& mount_table, const SpriteBank& mount_bank) {
    return {GetDnaDefinitionCount(mount_table), GetBankFrameCount(mount_bank), GetBankPaletteCount(mount_bank)};
}

bool ParseFixedColourMounts(std::span<const std::uint8_t> bytes, const DnaTable& mount_table,
                            std::uint64_t mount_palettes, FixedColourMounts& mounts, std::string& error) {
    std::uint16_t count = 0;
    if (!ReadMountTableHead(bytes, "MCL1", GetDnaDefinitionCount(mount_table), 2, "Invalid fixed mount colour header.",
                            "Invalid fixed mount colour table size.", count, error)) {
        return false;
    }
    FixedColourMounts parsed;
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint16_t look = ReadLe16(bytes.data() + kMountTableHeadSize + 2 * i);
        // The insert also serves as the duplicate test. The range test stands before it, so
        // GetDnaFrameAt below gets only looks that the table defines.
        if (look >= GetDnaDefinitionCount(mount_table) || !parsed.looks.insert(look).second) {
            return Refuse(error, "Invalid or duplicate fixed mount colour look.");
        }
        std::uint64_t frame = 0;
        std::uint16_t palette = 0;
        std::uint8_t flag = 0;
        // Only the palette of this frame is used; the frame number and flag are fetched because
        // the call returns them together.
        if (!GetDnaFrameAt(mount_table, look, 1, 0, frame, palette, flag) || palette >= mount_palettes) {
            return Refuse(error, "Fixed mount colour look has no valid native palette.");
        }
        // Looks that share a palette leave a single entry here, so this set can be smaller than
        // the set of looks.
        parsed.palettes.insert(palette);
    }
    mounts = std::move(parsed);
    return true;
}

bool ParseMountSeats(std::span<const std::uint8_t> bytes, const RidingLimits& limits, MountSeatMap& seats,
                     std::string& error) {
    std::uint16_t count = 0;
    if (!ReadMountTableHead(bytes, "MST1", limits.definitions, kMountSeatRecordSize, "Invalid mount seat header.",
                            "Invalid mount seat table size.", count, error)) {
        return false;
    }
    MountSeatMap parsed;
    // The head check has limited the count to the number of definitions, so this reserve can't be
    // inflated by a false count.
    parsed.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const std::uint8_t* record = bytes.data() + kMountTableHeadSize + kMountSeatRecordSize * i;
        const std::uint16_t look = ReadLe16(record);
        if (look >= limits.definitions || parsed.contains(look)) {
            return Refuse(error, "Invalid or duplicate mount seat look.");
        }
        MountSeatOffsets offsets;
        for (std::size_t facing = 0; facing < offsets.size(); ++facing) {
            // A record is the look (2 bytes) and four offsets of 4 bytes, so facing 3 starts at
            // byte 14 and ends at 18, the record size.
            offsets[facing] = ReadPixelOffsetLe(record + 2 + 4 * facing);
            if (!IsOffsetWithin(offsets[facing], -32, 32)) return Refuse(error, "Invalid mount seat offset.");
        }
        parsed.emplace(look, offsets);
    }
    seats = std::move(parsed);
    return true;
}

bool ParsePonyForeground(std::span<const std::uint8_t> bytes, const RidingLimits& limits, PonyForeground& pony,
                         std::string& error) {
    if (bytes.size() != kPonyForegroundSize || !HasMagic(bytes, "PFG1")) {
        return Refuse(error, "Invalid mount foreground header.");
    }
    const std::uint16_t look = ReadLe16(bytes.data() + 4);
    const std::int16_t offset = ReadLeI16(bytes.data() + 6);
    // The offset has to be negative, from 4 to 32 pixels upwards; zero is refused.
    if (look >= limits.definitions || !InRange(offset, -32, -4)) {
        return Refuse(error, "Invalid mount foreground bounds.");
    }
    // Both values have passed by now, so writing straight to the caller's record can't leave it
    // half changed.
    pony.look = look;
    pony.offset = offset;
    return true;
}

bool ParseUfoMountConfig(std::span<const std::uint8_t> bytes, const RidingLimits& limits, UfoMountConfig& ufo,
                         std::string& error) {
    if (bytes.size() != kUfoConfigSize || !HasMagic(bytes, "UFO1"))
        return Refuse(error, "UFO.CFG has an invalid header.");
    const std::uint8_t* p = bytes.data();
    // Starts from the current record rather than a blank one, so the effect fields, which this
    // file doesn't hold, keep their values.
    UfoMountConfig parsed = ufo;
    parsed.look = ReadLe16(p + 4);
    parsed.palette = ReadLe16(p + 6);
    parsed.body_first_frame = ReadLe32(p + 8);
    parsed.front_first_frame = ReadLe32(p + 12);
    parsed.dome_first_frame = ReadLe32(p + 16);
    parsed.trail_frame = ReadLe32(p + 20);
    parsed.cockpit = {ReadLeI16(p + 24), ReadLeI16(p + 26), ReadLe16(p + 28), ReadLe16(p + 30)};
    parsed.scale = std::bit_cast<float>(ReadLe32(p + 32));
    // Four 16-bit heights from byte 36 end at byte 44, the exact file size.
    for (std::size_t i = 0; i < parsed.seat_heights.size(); ++i) parsed.seat_heights[i] = ReadLeI16(p + 36 + 2 * i);
    // Each of the three sequences needs all of its 12 frames inside the bank, while the trail is a
    // single frame and only has to be below the frame count.
    if (parsed.look >= limits.definitions || parsed.palette >= limits.palettes ||
        !SequenceFits(parsed.body_first_frame, kUfoSequenceFrames, limits.frames) ||
        !SequenceFits(parsed.front_first_frame, kUfoSequenceFrames, limits.frames) ||
        !SequenceFits(parsed.dome_first_frame, kUfoSequenceFrames, limits.frames) ||
        parsed.trail_frame >= limits.frames || !InRange(parsed.cockpit.width, 1, 128) ||
        !InRange(parsed.cockpit.height, 1, 128) || !ValidScale(parsed.scale)) {
        return Refuse(error, "UFO.CFG references invalid RIDINGS assets.");
    }
    parsed.configured = true;
    // The trail uses the mount's own palette until ParseUfoEffectConfig replaces it, so it has a
    // valid palette even when that file fails. Parsing this file again undoes the replacement.
    parsed.trail_palette = parsed.palette;
    ufo = parsed;
    return true;
}

bool ParseUfoEffectConfig(std::span<const std::uint8_t> bytes, const RidingLimits& limits, UfoMountConfig& ufo,
                          std::string& error) {
    if (!ufo.configured || bytes.size() != kUfoEffectConfigSize || !HasMagic(bytes, "UFJ1")) {
        return Refuse(error, "UFOFX.CFG has an invalid header.");
    }
    const std::uint8_t* p = bytes.data();
    const std::uint32_t first = ReadLe32(p + 4);
    const std::uint16_t effect_palette = ReadLe16(p + 8);
    const std::uint16_t frame_count = ReadLe16(p + 10);
    const std::uint16_t trail_palette = ReadLe16(p + 12);
    // The file states its frame count, but only 12 is accepted, so the count isn't stored.
    if (frame_count != kUfoSequenceFrames || !SequenceFits(first, kUfoSequenceFrames, limits.frames) ||
        effect_palette >= limits.palettes || trail_palette >= limits.palettes) {
        return Refuse(error, "UFOFX.CFG references invalid RIDINGS assets.");
    }
    ufo.effect_configured = true;
    ufo.effect_first_frame = first;
    ufo.effect_palette = effect_palette;
    ufo.trail_palette = trail_palette;
    return true;
}

bool ParseBajajMountConfig(std::span<const std::uint8_t> bytes, const RidingLimits& limits, BajajMountConfig& bajaj,
                           std::string& error) {
    if (bytes.size() != kBajajConfigSize || !HasMagic(bytes, "BJJ1")) return Refuse(error, "Invalid BAJAJ.CFG header.");
    const std::uint8_t* p = bytes.data();
    BajajMountConfig parsed;
    parsed.look = ReadLe16(p + 4);
    parsed.palette = ReadLe16(p + 6);
    parsed.body_first_frame = ReadLe32(p + 8);
    parsed.front_first_frame = ReadLe32(p + 12);
    parsed.exhaust_frame = ReadLe32(p + 16);
    parsed.scale = std::bit_cast<float>(ReadLe32(p + 20));
    if (parsed.look >= limits.definitions || parsed.palette >= limits.palettes ||
        !SequenceFits(parsed.body_first_frame, kBajajSequenceFrames, limits.frames) ||
        !SequenceFits(parsed.front_first_frame, kBajajSequenceFrames, limits.frames) ||
        parsed.exhaust_frame >= limits.frames || !ValidScale(parsed.scale)) {
        return Refuse(error, "Invalid BAJAJ.CFG assets.");
    }
    for (std::size_t facing = 0; facing < 4; ++facing) {
        // The records start at byte 24 and take 16 bytes each: the cabin in bytes 0 to 7, the seat
        // in 8 to 11 and the exhaust in 12 to 15. Facing 3 starts at 72 and ends at 88, the file
        // size.
        const std::uint8_t* record = p + 24 + 16 * facing;
        MountRect& cabin = parsed.cabins[facing];
        cabin = {ReadLeI16(record), ReadLeI16(record + 2), ReadLeI16(record + 4), ReadLeI16(record + 6)};
        parsed.seats[facing] = ReadPixelOffsetLe(record + 8);
        parsed.exhausts[facing] = ReadPixelOffsetLe(record + 12);
        // The cabin refers into the local record, so a failure at a later facing still leaves the
        // caller's record untouched.
        if (!InRange(cabin.width, 1, 128) || !InRange(cabin.height, 1, 128) || !InRange(cabin.x, -128, 128) ||
            !InRange(cabin.y, -128, 128) || !IsOffsetWithin(parsed.seats[facing], -128, 128) ||
            !IsOffsetWithin(parsed.exhausts[facing], -128, 128)) {
            return Refuse(error, "Invalid BAJAJ.CFG cabin/seat/exhaust.");
        }
    }
    parsed.configured = true;
    bajaj = parsed;
    return true;
}

bool ParseSkateMountConfig(std::span<const std::uint8_t> bytes, const RidingLimits& limits, SkateMountConfig& skate,
                           std::string& error) {
    if (bytes.size() != kSkateConfigSize || !HasMagic(bytes, "SKT1")) {
        return Refuse(error, "SKATE.CFG has an invalid header.");
    }
    const std::uint8_t* p = bytes.data();
    SkateMountConfig parsed;
    parsed.look = ReadLe16(p + 4);
    parsed.palette = ReadLe16(p + 6);
    if (parsed.look >= limits.definitions || parsed.palette >= limits.palettes) {
        return Refuse(error, "SKATE.CFG references invalid RIDINGS assets.");
    }
    for (std::size_t i = 0; i < parsed.foot_offsets.size(); ++i) {
        // Four 16-bit values from byte 8 fill the file up to its 16 bytes, one per facing.
        parsed.foot_offsets[i] = ReadLeI16(p + 8 + 2 * i);
        if (!InRange(parsed.foot_offsets[i], -32, 32)) return Refuse(error, "SKATE.CFG foot offset is invalid.");
    }
    parsed.configured = true;
    skate = parsed;
    return true;
}
