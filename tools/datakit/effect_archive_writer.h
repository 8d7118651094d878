// Writes the effect archive efx.dat (EFFECT.EPF, EFFECT.PAL, EFFECT.TBL and EFFECT.FRM), the mirror of the
// effect player's loader, and makes the small deterministic effect set of the sample data.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "client/data/sprites/effect_table.h"
#include "client/data/sprites/palette.h"
#include "tools/datakit/epf_writer.h"

struct EffectArchiveSpec {
    std::uint16_t canvas_width = 0;
    std::uint16_t canvas_height = 0;
    std::vector<EpfFrameSpec> frames;
    std::vector<Palette> palettes;
    std::vector<std::uint32_t> frame_palettes;  // one per frame
    EffectTable table;
};

// EFFECT.FRM: the count, then the palettes, 32-bit little-endian. Written as given, so a test can also make files
// that do not match their frame bank.
std::vector<std::uint8_t> WriteEffectFramePalettes(const std::vector<std::uint32_t>& palettes);

// The four entries of an effect archive.
bool WriteEffectEntries(const EffectArchiveSpec& spec, std::vector<std::uint8_t>& epf, std::vector<std::uint8_t>& pal,
                        std::vector<std::uint8_t>& table, std::vector<std::uint8_t>& frame_palettes,
                        std::string& error);

// The whole efx.dat.
bool WriteEffectArchive(const EffectArchiveSpec& spec, std::vector<std::uint8_t>& out, std::string& error);
// WriteEffectArchive into `folder`/efx.dat, replaced atomically.
bool SaveEffectArchive(const std::filesystem::path& folder, const EffectArchiveSpec& spec, std::string& error);

// Effect ids of the sample set.
inline constexpr std::uint32_t kSampleSparkEffect = 1;       // a burst on the floor, played once
inline constexpr std::uint32_t kSampleBlessingEffect = 115;  // both lanes, played once
inline constexpr std::uint32_t kSampleAuraEffect = 234;      // loops while its time lasts
inline constexpr std::uint32_t kSampleImportedEffect = 300;  // one of the client's own additions

// Twelve 32 x 32 frames of growing rings in a warm and a cool palette, and the four effects above.
EffectArchiveSpec MakeSampleEffects();
