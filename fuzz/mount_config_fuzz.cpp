// The mount files, each checked against a RIDINGS set whose sizes come from the input's first bytes. The rest of
// the input goes to every mount reader in the catalogue's order, and the UFO's exhaust after its UFO.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/data/characters/mount_config.h"

namespace {

// Forty definitions standing on palettes 0 to 9, some without blocks, some with only block 0.
const DnaTable& MountTable() {
    static const DnaTable table = [] {
        DnaTable t;
        for (std::uint16_t d = 0; d < 40; ++d) {
            DnaDefinition definition{d * 12u, static_cast<std::uint16_t>(d % 10), {}};
            if (d % 7 != 3) definition.blocks.push_back({{0, 100, 0}});
            if (d % 5 != 2) definition.blocks.push_back({{1, 0, 0}, {2, 5, 1}});
            t.definitions.push_back(std::move(definition));
        }
        return t;
    }();
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const RidingLimits limits{std::uint64_t{data[0]} % 41, std::uint64_t{data[1]} * 4, std::uint64_t{data[2]} % 12};
    const std::span<const std::uint8_t> input(data + 3, size - 3);
    std::string error;

    FixedColourMounts colours;
    ParseFixedColourMounts(input, MountTable(), limits.palettes, colours, error);
    MountSeatMap seats;
    ParseMountSeats(input, limits, seats, error);
    PonyForeground pony;
    ParsePonyForeground(input, limits, pony, error);
    UfoMountConfig ufo;
    ParseUfoMountConfig(input, limits, ufo, error);
    ufo.configured = ufo.configured || data[0] & 0x80;
    if (ParseUfoEffectConfig(input, limits, ufo, error) && ufo.effect_first_frame + 12 > limits.frames) {
        __builtin_trap();
    }
    BajajMountConfig bajaj;
    ParseBajajMountConfig(input, limits, bajaj, error);
    SkateMountConfig skate;
    ParseSkateMountConfig(input, limits, skate, error);
    return 0;
}
