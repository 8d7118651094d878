// The drawings of the sample data: palettes of colour ramps and simple, recognisable frames (tiles, figures,
// weapons, creatures, icons) in palette indices, so that what the client draws from the sample data can be told
// apart and checked by eye.
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/sprites/palette.h"
#include "tools/datakit/epf_writer.h"
#include "tools/make-sample-data/sample_contents.h"

// A frame, palette or look number of the sample tables as the files store it: the tables keep them small.
inline std::uint16_t U16(std::uint64_t value) {
    return static_cast<std::uint16_t>(value);
}

// Index layout of every sample palette: 0 transparent, 1 to 15 a grey ramp, 16 to 47 fixed colours (skin, eyes,
// metal) that no dye moves, and from 48 on 26 ramps of 8 shades; a dye shifts by whole ramps. Head and emotion
// palettes repeat the skin in 33 to 40, the indices that mark a head's face.
inline constexpr std::uint8_t kSampleRampBase = 48;
inline constexpr std::uint8_t kSampleRampCount = 26;

// Fixed indices below the dyeable ramps.
inline constexpr std::uint8_t kOutline = 2;
inline constexpr std::uint8_t kDarkGrey = 6;
inline constexpr std::uint8_t kLightGrey = 12;
inline constexpr std::uint8_t kWhite = 15;
inline constexpr std::uint8_t kSkin = 18;
inline constexpr std::uint8_t kSkinShade = 20;
inline constexpr std::uint8_t kEye = 24;
inline constexpr std::uint8_t kMetal = 28;
inline constexpr std::uint8_t kMetalShine = 31;
inline constexpr std::uint8_t kWood = 34;
inline constexpr std::uint8_t kGold = 38;
inline constexpr std::uint8_t kRed = 42;
inline constexpr std::uint8_t kGreen = 46;

inline std::uint8_t SampleRamp(std::uint32_t ramp, std::uint32_t shade) {
    return static_cast<std::uint8_t>(kSampleRampBase + (ramp % kSampleRampCount) * 8 + (shade & 7u));
}

// A well-mixed number from up to three, so that the drawings vary the same way on every machine and run.
std::uint32_t SampleHash(std::uint32_t a, std::uint32_t b = 0, std::uint32_t c = 0);

// A palette of that layout whose ramps start at a hue the seed picks.
Palette MakeSamplePalette(std::uint32_t seed);

// The set's palettes; floor tiles get a cycle range on their water ramp.
std::vector<Palette> MakeSamplePalettes(const SampleSpriteSet& set, std::vector<PaletteCycleRanges>& ranges);

// Frame (look x poses + pose) of the set. Tiles and the interface frame cover the whole canvas; every other
// frame is cropped to what it shows. The layers of a classic character (bodies, heads, crowns, emotion heads,
// weapons, shields, armour) have their origin at the figure's feet, so that their offsets are negative; so have
// the rider outfits, at twice the resolution (BODY point p lies at rider point 2p + 1), the mounts and creatures
// (their feet) and the dead sign (its foot, set above the dying creature); spell effects have theirs at the
// canvas centre.
EpfFrameSpec DrawSampleFrame(const SampleSpriteSet& set, std::uint32_t look, std::uint32_t pose);

// Frame (look x poses + pose) of the RIDINGS set as the HD package's MOUNT.EPF has it: the same mount with a
// saddle on its back (or a lamp on a vehicle).
EpfFrameSpec DrawSampleHdMountFrame(const SampleSpriteSet& set, std::uint32_t look, std::uint32_t pose);

// The death ghost: eight frames side by side, R, G, B, A bytes per pixel, transparent where alpha is 0.
std::vector<std::uint8_t> DrawSampleGhost(std::uint32_t& width, std::uint32_t& height);
