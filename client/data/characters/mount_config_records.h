// The records and constants of mount_config.h without its functions: what other headers need of it, without
// including it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>

#include "client/data/characters/pixel_offset.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/sprite_bank.h"

// What the mount files may refer to: the RIDINGS definitions and the frames and palettes of their bank.
struct RidingLimits {
    std::uint64_t definitions = 0;
    std::uint64_t frames = 0;
    std::uint64_t palettes = 0;
};

// Mounts drawn in their own colours: the looks, and the palette each one's standing frame uses.
struct FixedColourMounts {
    std::unordered_set<std::uint16_t> looks;
    std::unordered_set<std::uint64_t> palettes;
};

// Rider seat for each facing 0 to 3.
using MountSeatOffsets = std::array<PixelOffset, 4>;
using MountSeatMap = std::unordered_map<std::uint16_t, MountSeatOffsets>;  // key: mount look

// The one mount whose front part is drawn over its rider, raised by `offset` pixels.
struct PonyForeground {
    std::int32_t look = -1;  // none
    std::int32_t offset = -16;
};

struct MountRect {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;

    friend bool operator==(const MountRect&, const MountRect&) = default;
};

inline constexpr std::uint64_t kUfoSequenceFrames = 12;
inline constexpr std::uint64_t kBajajSequenceFrames = 16;

// UFO.CFG, and UFOFX.CFG for its exhaust.
struct UfoMountConfig {
    bool configured = false;
    std::uint16_t look = 0;
    std::uint16_t palette = 0;
    std::uint64_t body_first_frame = 0;   // sequence A, 12 frames
    std::uint64_t front_first_frame = 0;  // sequence B, 12 frames
    std::uint64_t dome_first_frame = 0;   // sequence C, 12 frames
    std::uint64_t trail_frame = 0;        // single frame D
    MountRect cockpit;                    // offset x and y, width and height 1 to 128
    float scale = 1.0f;                   // the rider's scale, 0.25 to 1
    std::array<std::int16_t, 4> seat_heights{};
    bool effect_configured = false;
    std::uint64_t effect_first_frame = 0;  // 12 frames, three per facing
    std::uint64_t effect_palette = 0;      // palette 1 of UFOFX.CFG, the exhaust's
    std::uint64_t trail_palette = 0;       // palette 2: the UFO palette unless UFOFX.CFG replaced it
};

struct BajajMountConfig {
    bool configured = false;
    std::uint16_t look = 0;
    std::uint16_t palette = 0;            // the exhaust's
    std::uint64_t body_first_frame = 0;   // sequence A, 16 frames
    std::uint64_t front_first_frame = 0;  // sequence B, 16 frames
    std::uint64_t exhaust_frame = 0;      // single frame C
    float scale = 1.0f;                   // the rider's scale, 0.25 to 1
    std::array<MountRect, 4> cabins{};    // per facing; width and height 1 to 128
    std::array<PixelOffset, 4> seats{};
    std::array<PixelOffset, 4> exhausts{};
};

struct SkateMountConfig {
    bool configured = false;
    std::uint16_t look = 0;
    std::uint16_t palette = 0;
    std::array<std::int16_t, 4> foot_offsets{};  // per facing, -32 to 32
};

inline constexpr std::size_t kUfoConfigSize = 44;
inline constexpr std::size_t kUfoEffectConfigSize = 14;
inline constexpr std::size_t kBajajConfigSize = 88;
inline constexpr std::size_t kSkateConfigSize = 16;
inline constexpr std::size_t kPonyForegroundSize = 8;
inline constexpr std::size_t kMountTableHeadSize = 6;
inline constexpr std::size_t kMountSeatRecordSize = 18;
