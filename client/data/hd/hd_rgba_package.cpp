/*
 * Reads a package of ready-made RGBA frames out of an archive. LoadHdRgbaPackage fetches the body
 * bank, the head bank and the optional layer flags, and passes each to a parser that checks it in
 * full before handing anything over. Results gather in local objects and are moved out at the end,
 * so a failure leaves the caller's data as it was. The parsers work on plain bytes and need no
 * archive.
 */
#include "client/data/hd/hd_rgba_package.h"

#include <cstring>

#include "client/data/archives/bounded_entry.h"
#include "client/data/sprites/texture_store.h"
#include "common/byte_order.h"

namespace {

constexpr const char* kBadPoseOrder = "HD POSE.ORDER must contain 124 boolean layer flags.";

// The cast to 16 bits restores the sign: 0xFFFE becomes -2.
std::int32_t ReadLeSigned16(const std::uint8_t* p) {
    return static_cast<std::int16_t>(ReadLe16(p));
}

bool ReadBank(const DatArchive& archive, std::string_view name, std::uint32_t expected,
              std::vector<HdRgbaFrame>& frames, std::string& error) {
    std::vector<std::uint8_t> bytes;
    ReadBoundedDatEntry(archive, name, kHdRgbaBankMaxSize, bytes);  // anything unread is refused by the parser
    return ParseHdRgbaBank(bytes, name, expected, frames, error);
}

void DestroyFrameTextures(std::vector<HdRgbaFrame>& frames) {
    for (HdRgbaFrame& frame : frames) DestroyTexture(frame.texture);
}

}  // namespace

bool ParseHdRgbaBank(std::span<const std::uint8_t> bytes, std::string_view name, std::uint32_t expected_frames,
                     std::vector<HdRgbaFrame>& frames, std::string& error) {
    const std::uint64_t size = bytes.size();
    // Where the pixels start, after the head and the records: 8 + 16 x 104 = 1672 for the body
    // bank, 8 + 16 x 124 = 1992 for the head bank.
    const std::uint64_t pixels_at = kHdRgbaHeadSize + kHdRgbaRecordSize * std::uint64_t{expected_frames};
    // The size test comes first because the tag and count reads after it need at least 8 bytes.
    if (size < pixels_at || size > kHdRgbaBankMaxSize ||
        (std::memcmp(bytes.data(), "ORF1", 4) != 0 && std::memcmp(bytes.data(), "HDF1", 4) != 0) ||
        ReadLe32(bytes.data() + 4) != expected_frames) {
        error = std::string(name) + ": invalid HD RGBA bank.";
        return false;
    }
    std::vector<HdRgbaFrame> read(expected_frames);
    std::uint64_t running = pixels_at;
    for (std::size_t i = 0; i < expected_frames; ++i) {
        // A record holds top, left, bottom and right as signed 16-bit values, then the pixel
        // offset and length as 32-bit values.
        const std::uint8_t* p = bytes.data() + kHdRgbaHeadSize + i * kHdRgbaRecordSize;
        const std::int32_t top = ReadLeSigned16(p);
        const std::int32_t left = ReadLeSigned16(p + 2);
        const std::int32_t width = ReadLeSigned16(p + 6) - left;
        const std::int32_t height = ReadLeSigned16(p + 4) - top;
        const std::uint32_t offset = ReadLe32(p + 8);
        const std::uint32_t length = ReadLe32(p + 12);
        // Sides are tested before the length, so the casts to unsigned see only positive numbers.
        // Top -10, left -4, bottom 30 and right 20 give 24 x 40 pixels and need a length of 3840.
        // The offset must equal the running end of the previous frame, so pixel blocks can neither
        // overlap nor leave gaps.
        const bool valid =
            width >= 1 && width <= kHdRgbaMaxSide && height >= 1 && height <= kHdRgbaMaxSide &&
            top >= -kHdRgbaMaxOffset && top <= kHdRgbaMaxOffset && left >= -kHdRgbaMaxOffset &&
            left <= kHdRgbaMaxOffset &&
            length == std::uint64_t{4} * static_cast<std::uint32_t>(width) * static_cast<std::uint32_t>(height) &&
            offset == running && std::uint64_t{offset} + length <= size;
        if (!valid) {
            error = std::string(name) + ": invalid frame bounds or pixel length.";
            return false;
        }
        HdRgbaFrame& frame = read[i];
        frame.x = left;
        frame.y = top;
        frame.width = width;
        frame.height = height;
        frame.pixels.assign(bytes.begin() + offset, bytes.begin() + offset + length);
        running += length;
    }
    // Each frame was held within the file, so a difference here means bytes after the last frame.
    if (running != size) {
        error = std::string(name) + ": unexpected trailing data.";
        return false;
    }
    frames = std::move(read);
    return true;
}

bool ParseHdPoseOrder(std::span<const std::uint8_t> bytes, std::array<std::uint8_t, kHdPoseOrderSize>& pose_order,
                      std::string& error) {
    if (bytes.size() != kHdPoseOrderSize) {
        error = kBadPoseOrder;
        return false;
    }
    // All flags are tested before the copy, so a refused table leaves pose_order unchanged.
    for (std::uint8_t flag : bytes) {
        if (flag > 1) {
            error = kBadPoseOrder;
            return false;
        }
    }
    std::memcpy(pose_order.data(), bytes.data(), kHdPoseOrderSize);
    return true;
}

bool LoadHdRgbaPackage(const std::filesystem::path& path, HdRgbaPackage& package, std::string& error) {
    DatArchive archive;
    if (!OpenDatArchive(archive, path, error)) return false;
    // The final move replaces the frames in `package` along with their raw texture pointers, so
    // call DestroyHdRgbaTextures first when reloading a package that was drawn.
    HdRgbaPackage read;
    if (!ReadBank(archive, "BODY.RGBA", kHdBodyFrameCount, read.body_frames, error) ||
        !ReadBank(archive, "HEAD.RGBA", kHdHeadFrameCount, read.head_frames, error)) {
        return false;
    }
    std::vector<std::uint8_t> order;
    // Only a missing entry skips the parser and keeps the zero flags; with any other result the
    // bytes must pass it.
    if (ReadBoundedDatEntry(archive, "POSE.ORDER", kHdPoseOrderSize, order) != BoundedEntryRead::Missing &&
        !ParseHdPoseOrder(order, read.pose_order, error)) {
        return false;
    }
    package = std::move(read);
    return true;
}

void DestroyHdRgbaTextures(HdRgbaPackage& package) {
    DestroyFrameTextures(package.body_frames);
    DestroyFrameTextures(package.head_frames);
}
