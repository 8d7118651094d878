// Feeds arbitrary bytes to the RGBA bank reader (with a frame count from the first byte) and the pose-order reader.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "client/data/hd/hd_rgba_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    std::vector<HdRgbaFrame> frames;
    std::string error;
    const std::uint32_t count = data[0] == 255 ? kHdBodyFrameCount : data[0] == 254 ? kHdHeadFrameCount : data[0] % 8;
    ParseHdRgbaBank(bytes, "BODY.RGBA", count, frames, error);
    std::array<std::uint8_t, kHdPoseOrderSize> order{};
    ParseHdPoseOrder(bytes, order, error);
    return 0;
}
