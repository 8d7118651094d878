/*
 * Turns an effect description into the four entries of one archive and, on request, into a file on
 * disk. The work is layered: the entries are encoded first, then packed into an archive in memory,
 * then written to disk, and a failure in an earlier layer stops the later ones. The sample set is
 * drawn by formula, without input files or random numbers, so it has the same content on each run.
 * Its frames, frame palettes and animation steps refer to each other by position and must be
 * changed together.
 */
#include "tools/datakit/effect_archive_writer.h"

#include <algorithm>
#include <cmath>

#include "client/data/sprites/effect_player.h"
#include "common/byte_order.h"
#include "platform/fs.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/effect_table_writer.h"
#include "tools/datakit/palette_writer.h"

namespace {

constexpr std::uint16_t kSampleSide = 32;
constexpr std::size_t kSampleFrames = 12;
constexpr std::size_t kWarmFrames = 6;

// Index 1 is the rim of a ring, the indices after it fade towards its inside.
Palette SamplePalette(bool warm) {
    Palette palette;
    for (std::size_t i = 1; i < palette.colors.size(); ++i) {
        // Fades by 12 a step down to a floor: index 1 gives 243, index 16 gives 63, and from index
        // 17 on it stays at 55. The cap at 200 keeps the subtraction from going below 0.
        const auto fade = static_cast<std::uint8_t>(255 - std::min<std::size_t>(i * 12, 200));
        palette.colors[i] = warm ? PaletteColor{255, fade, 32, 255} : PaletteColor{32, fade, 255, 255};
    }
    return palette;
}

// A ring whose radius grows with the frame, filled by indices that count the distance from its rim.
EpfFrameSpec SampleFrame(std::size_t number) {
    EpfFrameSpec frame;
    frame.indices.resize(std::size_t{kSampleSide} * kSampleSide, 0);
    // The radius runs from 4.0 to 15.0 over six frames and then starts again, so frames 0 and 6
    // have the same shape and differ only by palette. At 15.0 the ring still fits around the
    // centre at 15.5.
    const double radius = 4.0 + static_cast<double>(number % kWarmFrames) * 2.2;
    const double centre = (kSampleSide - 1) / 2.0;
    for (std::uint16_t y = 0; y < kSampleSide; ++y) {
        for (std::uint16_t x = 0; x < kSampleSide; ++x) {
            const double distance = std::hypot(x - centre, y - centre);
            if (distance > radius) continue;
            // Depth runs from 1 at the rim to 11 at ten or more pixels inside it. It is never 0,
            // the index left in the pixels outside the ring.
            const auto depth = static_cast<std::uint8_t>(1 + std::min(radius - distance, 10.0));
            frame.indices[std::size_t{y} * kSampleSide + x] = depth;
        }
    }
    return frame;
}

// Makes `count` steps over consecutive sprite frames, all with the same duration and opacity:
// first 6 and count 6 give frames 6 to 11.
std::vector<EffectFrame> Steps(std::int32_t first, std::int32_t count, std::uint32_t duration_ms, float opacity) {
    std::vector<EffectFrame> steps;
    for (std::int32_t i = 0; i < count; ++i) steps.push_back(EffectFrame{first + i, duration_ms, opacity, 0});
    return steps;
}

EffectAnimation Record(std::uint32_t effect_id) {
    EffectAnimation record;
    // Records are numbered from 0 and effect ids from 1, so effect 115 is stored as number 114. An
    // id of 0 would wrap around.
    record.number = effect_id - 1;
    return record;
}

}  // namespace

std::vector<std::uint8_t> WriteEffectFramePalettes(const std::vector<std::uint32_t>& palettes) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(4 + 4 * palettes.size());
    AppendLe32(bytes, static_cast<std::uint32_t>(palettes.size()));
    for (const std::uint32_t palette : palettes) AppendLe32(bytes, palette);
    return bytes;
}

bool WriteEffectEntries(const EffectArchiveSpec& spec, std::vector<std::uint8_t>& epf, std::vector<std::uint8_t>& pal,
                        std::vector<std::uint8_t>& table, std::vector<std::uint8_t>& frame_palettes,
                        std::string& error) {
    // Only the frame bank and the palettes can be refused. The number of frame palettes is not
    // compared with the number of frames.
    if (!WriteEpf(spec.canvas_width, spec.canvas_height, spec.frames, epf, error)) return false;
    if (!WritePaletteFile(spec.palettes, {}, pal, error)) return false;
    table = WriteEffectTable(spec.table);
    frame_palettes = WriteEffectFramePalettes(spec.frame_palettes);
    return true;
}

bool WriteEffectArchive(const EffectArchiveSpec& spec, std::vector<std::uint8_t>& out, std::string& error) {
    std::vector<DatArchiveFile> files(4);
    files[0].name = kEffectFramesEntry;
    files[1].name = kEffectPalettesEntry;
    files[2].name = kEffectTableEntry;
    files[3].name = kEffectFramePalettesEntry;
    // The positions tie each name above to its bytes: the arguments must stay in the order frames,
    // palettes, table, frame palettes.
    if (!WriteEffectEntries(spec, files[0].bytes, files[1].bytes, files[2].bytes, files[3].bytes, error)) {
        return false;
    }
    return WriteDatArchive(files, out, error);
}

bool SaveEffectArchive(const std::filesystem::path& folder, const EffectArchiveSpec& spec, std::string& error) {
    std::vector<std::uint8_t> bytes;
    // The archive is complete in memory before the disk is touched, so a spec that cannot be
    // encoded leaves an existing file as it was.
    if (!WriteEffectArchive(spec, bytes, error)) return false;
    return platform::WriteFileAtomic(folder / kEffectArchiveName,
                                     {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, &error);
}

EffectArchiveSpec MakeSampleEffects() {
    EffectArchiveSpec spec;
    spec.canvas_width = kSampleSide;
    spec.canvas_height = kSampleSide;
    for (std::size_t i = 0; i < kSampleFrames; ++i) {
        spec.frames.push_back(SampleFrame(i));
        // Frames 0 to 5 use palette 0, the warm one, and frames 6 to 11 use palette 1. This relies
        // on the order in which the palettes are listed below.
        spec.frame_palettes.push_back(i < kWarmFrames ? 0 : 1);
    }
    spec.palettes = {SamplePalette(true), SamplePalette(false)};

    EffectAnimation spark = Record(kSampleSparkEffect);
    spark.scene_frames = Steps(0, 6, 80, 1.0f);

    EffectAnimation blessing = Record(kSampleBlessingEffect);
    blessing.overlay_frames = Steps(6, 6, 100, 0.75f);
    blessing.scene_frames = Steps(0, 3, 120, 1.0f);

    EffectAnimation aura = Record(kSampleAuraEffect);
    aura.overlay_frames = Steps(6, 6, 90, 1.0f);
    // Loop bounds are positions in the step list, not sprite frames: position 2 here holds sprite
    // frame 8, and 5 is the last of the six steps.
    aura.overlay_loop_start = 2;
    aura.overlay_loop_end = 5;

    EffectAnimation imported = Record(kSampleImportedEffect);
    imported.overlay_frames = Steps(3, 3, 100, 1.0f);
    // The last step names no sprite frame: -1 lies outside the bank, so the set also has a step
    // without a picture.
    imported.overlay_frames.push_back(EffectFrame{-1, 100, 1.0f, 0});

    spec.table.animations = {spark, blessing, aura, imported};
    return spec;
}
