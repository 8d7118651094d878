/*
 * Builds an RGBA bank in two passes: the first checks every frame and sums the sizes, the second
 * writes the records and then the pixels. Nothing is appended until the checks pass, so a refusal
 * leaves the output empty. The pose order and the look registry are plain conversions that cannot
 * be refused.
 */
#include "tools/datakit/hd_rgba_writer.h"

#include <limits>

#include "common/byte_order.h"

namespace {

bool FitsInt16(std::int64_t value) {
    return value >= std::numeric_limits<std::int16_t>::min() && value <= std::numeric_limits<std::int16_t>::max();
}

}  // namespace

bool WriteHdRgbaBank(std::string_view magic, const std::vector<HdRgbaFrame>& frames, std::vector<std::uint8_t>& out,
                     std::string& error) {
    out.clear();
    if (magic.size() != 4) {
        error = "an RGBA bank's magic is 4 characters";
        return false;
    }
    // Offsets count from the start of the bank, so the constants must match the 8-byte head and
    // 16-byte records written below. Two frames then put the first pixels at 8 + 2 * 16 = 40.
    std::uint64_t offset = kHdRgbaHeadSize + kHdRgbaRecordSize * std::uint64_t{frames.size()};
    std::uint64_t total = offset;
    for (const HdRgbaFrame& frame : frames) {
        // Summed in 64 bits so that a large position plus a size cannot overflow before the range
        // check.
        const std::int64_t bottom = std::int64_t{frame.y} + frame.height;
        const std::int64_t right = std::int64_t{frame.x} + frame.width;
        if (!FitsInt16(frame.x) || !FitsInt16(frame.y) || !FitsInt16(bottom) || !FitsInt16(right)) {
            error = "frame edges must fit 16 bits";
            return false;
        }
        total += frame.pixels.size();
    }
    if (total > 0xFFFFFFFFu) {
        error = "an RGBA bank reaches 4 GiB";
        return false;
    }
    out.reserve(static_cast<std::size_t>(total));
    out.insert(out.end(), magic.begin(), magic.end());
    AppendLe32(out, static_cast<std::uint32_t>(frames.size()));
    for (const HdRgbaFrame& frame : frames) {
        // Edges go out as top, left, bottom, right in two's complement: y -60 with height 48 gives
        // FFC4 and FFF4.
        AppendLe16(out, static_cast<std::uint16_t>(frame.y));
        AppendLe16(out, static_cast<std::uint16_t>(frame.x));
        AppendLe16(out, static_cast<std::uint16_t>(frame.y + frame.height));
        AppendLe16(out, static_cast<std::uint16_t>(frame.x + frame.width));
        AppendLe32(out, static_cast<std::uint32_t>(offset));
        AppendLe32(out, static_cast<std::uint32_t>(frame.pixels.size()));
        offset += frame.pixels.size();
    }
    // Must keep the order of the record loop, or the stored offsets would point at other frames'
    // pixels.
    for (const HdRgbaFrame& frame : frames) out.insert(out.end(), frame.pixels.begin(), frame.pixels.end());
    return true;
}

std::vector<std::uint8_t> WriteHdPoseOrder(const std::array<std::uint8_t, kHdPoseOrderSize>& pose_order) {
    return {pose_order.begin(), pose_order.end()};
}

std::string WriteHdLookRegistryText(const std::vector<std::pair<std::uint16_t, std::string>>& looks) {
    std::string text = "format=1\n";
    for (const auto& [look, package] : looks) text += std::to_string(look) + "=" + package + "\n";
    return text;
}
