// Decodes frames of arbitrary EPF bytes. The first input byte picks the options (crop, shift, cycling, phase),
// the rest is the file.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/data/sprites/epf_frame.h"
#include "client/data/sprites/sprite_bank.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t options = data[0];
    std::span<const std::uint8_t> epf(data + 1, size - 1);
    static const Palette palette = [] {
        Palette p;
        for (unsigned n = 0; n < 256; ++n) p.colors[n] = {static_cast<std::uint8_t>(n), 1, 2, 255};
        return p;
    }();
    const PaletteCycleRanges ranges = {{200, 10}, {40, 60}, {3, 3}};
    const std::uint64_t count = GetEpfFrameCount(epf);
    ArgbImage image;
    std::string error;
    // The first frames, the last one and one past the end.
    for (std::uint64_t frame : {std::uint64_t{0}, std::uint64_t{1}, count ? count - 1 : 0, count}) {
        if (DecodeEpfFrame(epf, frame, palette, image, error, static_cast<std::uint8_t>(options * 8), options & 1,
                           options & 2 ? &ranges : nullptr, options >> 4, options & 4 ? options : -1)) {
            if (image.pixels.size() != std::size_t{image.width} * image.height) __builtin_trap();
        } else if (!image.pixels.empty() || image.width != 0) {
            __builtin_trap();
        }
        DecodeEpfFrameGrayscale(epf, frame, image, error);
    }
    SpriteBank bank;
    if (BuildSpriteBank(bank, {epf.begin(), epf.end()}, {palette}, {}, error, {ranges})) {
        if (bank.frame_count != count) __builtin_trap();
        DecodeBankFrame(bank, count - 1, options, options, options, image, error, options & 1);
    }
    return 0;
}
