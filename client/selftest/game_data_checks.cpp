/*
 * Tests game data in two ways. The early groups build small inputs in memory, such as a 32-byte
 * map index, four head frames and a 3 x 2 map, and compare the results with numbers known in
 * advance. The later ones take counts from the live view and open archives of the data folder
 * again to parse palettes, effects and monster animations. An opened archive is closed once its
 * entries have been parsed, and the checks go on with the parsed tables. The effect check drives
 * the live effect player and clears whatever was active in it.
 */
#include "client/selftest/game_data_checks.h"

#include <array>
#include <cmath>
#include <limits>
#include <sstream>
#include <system_error>

#include "client/data/archives/dat_archive.h"
#include "client/data/archives/file_name_case.h"
#include "client/data/hd/hd_model.h"
#include "client/data/maps/map_extension_index.h"
#include "client/data/maps/map_file.h"
#include "client/data/maps/map_grid.h"
#include "client/data/sprites/dna_table.h"
#include "client/data/sprites/effect_player.h"
#include "client/data/sprites/effect_table.h"
#include "client/data/sprites/epf_frame.h"
#include "client/data/sprites/palette.h"
#include "client/data/sprites/running_effects.h"
#include "client/data/world/world_hd_assets.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/world/entity_model.h"
#include "client/ui/state/ui_state_accessors.h"
#include "common/byte_order.h"
#include "platform/fs.h"
#include "platform/process.h"

namespace fs = std::filesystem;

namespace {

// ---- Group 3 ----

constexpr std::array<std::uint8_t, 32> kExtensionIndex = {
    'T', 'M', 'X', '1',  //
    10,  0,   0,   0,    // base tile frames
    5,   0,   0,   0,    // base objects
    2,   0,   0,   0,    // tile records
    1,   0,   0,   0,    // object records
    10,  0,   0,   0,    // tile 10 -> extension frame 0
    11,  0,   1,   0,    // tile 11 -> extension frame 1
    6,   0,   1,   0,    // object 6 -> extension object 1
};

// Fixes the counts that stay the same in every case: 5 base objects, 2 extension tile frames (0
// and 1) and 1 extension object. Only the bytes and the base tile count vary.
bool LoadIndex(MapExtensionIndex& index, std::span<const std::uint8_t> bytes, std::uint64_t base_tiles,
               std::string& error) {
    return LoadMapExtensionIndex(index, bytes, base_tiles, 5, 2, 1, error);
}

bool ExtensionIndexHolds(MapExtensionIndex& index, std::string& error) {
    if (!LoadIndex(index, kExtensionIndex, 10, error)) return false;
    // Tile 9 and object 5 are the last ids of the base bank, so they must give -1 and not an
    // extension number. These lookups come before the damaged loads, which reuse the same index
    // object.
    if (FindExtensionTileFrame(index, 10) != 0 || FindExtensionTileFrame(index, 11) != 1 ||
        FindExtensionObject(index, 6) != 1 || FindExtensionTileFrame(index, 9) != -1 ||
        FindExtensionObject(index, 5) != -1) {
        return false;
    }
    // One byte of the valid index to overwrite. The header takes 20 bytes and each record 4, so
    // offset 20 is the low byte of the first tile id, 24 that of the second, and 30 the low byte
    // of the object record's target.
    struct Damage {
        std::size_t offset;
        std::uint8_t value;
    };
    // An override of base tile 9, tile 10 twice, extension object 2 of only 1.
    for (const Damage damage : {Damage{20, 9}, Damage{24, 10}, Damage{30, 2}}) {
        // A new copy for each case keeps the damage to one byte, so a refusal can only come from
        // that byte.
        std::array<std::uint8_t, 32> copy = kExtensionIndex;
        copy[damage.offset] = damage.value;
        if (LoadIndex(index, copy, 10, error)) return false;
    }
    // The missing last byte is the high half of the object record's target.
    if (LoadIndex(index, std::span(kExtensionIndex).first(31), 10, error)) return false;
    // The bytes are intact here but speak of 10 base tiles. In a bank of 11, tile 10 would exist
    // in both the base and the extension, so the load must be refused.
    return !LoadIndex(index, kExtensionIndex, 11, error);
}

// ---- Group 4 ----

constexpr std::array<HdPoint, 4> kHeadAnchors = {{{0.25f, -25.0f}, {-1.5f, -25.0f}, {0.25f, -25.0f}, {2.0f, -25.0f}}};
// Input x of the head frame in each direction. Directions 1 and 3 lie away from their anchors,
// 2.25 against -1.5 and -1.75 against 2.0, so a frame left where it was would be noticed.
constexpr std::array<float, 4> kPartX = {0.25f, 2.25f, 0.25f, -1.75f};
// Kinds that must move onto the anchor axis, while those in kOrdinaryKinds must come back
// unchanged. Kind 22 is ordinary but lies between 21 and 23, so the expression kinds do not form
// one closed range.
constexpr std::array<int, 11> kExpressionKinds = {11, 12, 13, 14, 15, 16, 17, 18, 19, 21, 23};
constexpr std::array<int, 5> kOrdinaryKinds = {0, 1, 6, 22, 24};
constexpr float kAnchorTolerance = 0.001f;

bool Near(float value, float expected) {
    return std::fabs(value - expected) <= kAnchorTolerance;
}

// ---- Group 6 ----

constexpr std::int32_t kCacheWidth = 3;
constexpr std::int32_t kCacheHeight = 2;

// Writes the cells row by row, each as three big-endian words: tile, blocking, object. Cell i gets
// 100 + i, i % 2 and 200 + i, so tile and object show which cell they came from. Six cells make 36
// bytes.
std::vector<std::uint8_t> MapCacheCells() {
    std::vector<std::uint8_t> cells;
    for (std::uint16_t i = 0; i < kCacheWidth * kCacheHeight; ++i) {
        AppendBe16(cells, static_cast<std::uint16_t>(100 + i));
        AppendBe16(cells, static_cast<std::uint16_t>(i % 2));
        AppendBe16(cells, static_cast<std::uint16_t>(200 + i));
    }
    return cells;
}

// Compares the raw start of the file with the header, without going through the map loader. A file
// that cannot be opened, or whose header cannot be read, gives false.
bool StartsWithCacheHeader(const fs::path& path) {
    const platform::Descriptor file = platform::OpenForReading(path);
    std::array<std::uint8_t, kMapCacheHeader.size()> head{};
    if (file.fd < 0 || !platform::ReadAt(file.fd, 0, head.data(), head.size())) return false;
    return std::equal(head.begin(), head.end(), kMapCacheHeader.begin());
}

bool CacheReadsBack(const fs::path& path, std::string& error) {
    if (!StartsWithCacheHeader(path)) return false;
    MapGrid grid;
    InitMapGrid(grid);
    if (!LoadMapFile(grid, path, error)) return false;
    // Column 2 of row 1 is cell 1 * 3 + 2 = 5, the last one, hence 105, 1 and 205. Swapped
    // dimensions or swapped fields would show up here or in the size.
    const MapCell* cell = GetMapGridCell(grid, 2, 1);
    return GetMapGridWidth(grid) == kCacheWidth && GetMapGridHeight(grid) == kCacheHeight && cell &&
           cell->tile == 105 && cell->blocking == 1 && cell->object == 205;
}

// ---- Group 107 ----

constexpr std::uint64_t kEquipmentPoses = 20;
constexpr std::uint64_t kMaxLooks = 9999;
constexpr std::uint64_t kMinMonsterPalettes = 423;
constexpr std::uint64_t kMinItemPalettes = 876;
constexpr std::int16_t kLongEffectSeconds = 30000;
constexpr std::uint64_t kPastEveryLoop = 100000;

// Judges the counts of the loaded banks. Heads must number 103, 105 or 106, or else 106 plus the
// HD salon looks: 120 heads pass only with 14 salon looks. The test for at least 106 stands before
// the unsigned subtraction, which could otherwise wrap. A weapon bank needs at least 20 frames per
// look, so 230 sword looks need 4600 frames, and more are allowed. Bows have no lower limit, so a
// bank without them passes.
bool ClassicLayoutHolds(const AssetStatistics& s, const WorldView& view) {
    const std::uint64_t heads = s.head_looks;
    const bool head_looks_fit =
        heads == 103 || heads == 105 || heads == 106 ||
        (GetHdSalonLookCount(view) != 0 && heads >= 106 && GetHdSalonLookCount(view) == heads - 106);
    return s.body_looks >= 236 && s.body_looks <= 65535 && s.body_poses_per_look == 104 && head_looks_fit &&
           s.head_poses_per_look == 100 && s.sword_looks >= 230 && s.sword_looks <= kMaxLooks && s.spear_looks >= 74 &&
           s.spear_looks <= kMaxLooks && s.fan_looks >= 68 && s.fan_looks <= kMaxLooks && s.bow_looks <= kMaxLooks &&
           s.sword_frames >= kEquipmentPoses * s.sword_looks && s.spear_frames >= kEquipmentPoses * s.spear_looks &&
           s.bow_frames >= kEquipmentPoses * s.bow_looks && s.fan_frames >= kEquipmentPoses * s.fan_looks &&
           s.shield_looks == 41;
}

// AdvanceEffects is given a 32-bit step, so a longer time is split. For 4294967300 ms the steps
// are 4294967295 and 5, where a plain cast would advance only 4 ms. A time of 0 makes no call.
void AdvanceEffectsBy(EffectPlayer& effects, std::uint64_t ms) {
    while (ms > 0) {
        const std::uint32_t step =
            static_cast<std::uint32_t>(std::min<std::uint64_t>(ms, std::numeric_limits<std::uint32_t>::max()));
        AdvanceEffects(effects, step);
        ms -= step;
    }
}

// Without a valid loop range, wrapping leaves any time as it is.
bool LaneWrapsOnlyWithLoop(const std::vector<EffectFrame>& frames, std::int32_t start, std::int32_t end) {
    // A lane with a valid loop is not judged further. For the others, a time 100000 ms past the
    // end must come back unchanged, because wrapping it would start finished frames again.
    if (EffectLaneHasLoop(frames, start, end)) return true;
    const std::uint64_t time = GetEffectLaneDurationMs(frames) + kPastEveryLoop;
    return WrapAnimationTime(frames, start, end, time, true) == time;
}

// Runs every effect of the table past its frames, once with a long packet duration and once with none; counts the
// effects that may outlive their frames (a lane loops) and those that may not.
bool EffectTableControlsLoops(EffectPlayer& effects, const EffectTable& table, std::uint64_t& one_shot,
                              std::uint64_t& looping) {
    for (std::size_t i = 0; i < table.animations.size(); ++i) {
        const EffectAnimation& effect = table.animations[i];
        // Effect ids count from 1, so animation 0 is started as id 1.
        const auto id = static_cast<std::uint32_t>(i + 1);
        if (!LaneWrapsOnlyWithLoop(effect.overlay_frames, effect.overlay_loop_start, effect.overlay_loop_end) ||
            !LaneWrapsOnlyWithLoop(effect.scene_frames, effect.scene_loop_start, effect.scene_loop_end)) {
            return false;
        }
        // Both lanes belong to one effect, so its frames are over only when the longer lane has
        // ended. An effect without any duration is skipped and enters neither count.
        const std::uint64_t length =
            std::max(GetEffectLaneDurationMs(effect.overlay_frames), GetEffectLaneDurationMs(effect.scene_frames));
        if (length == 0) continue;
        const bool loops =
            EffectLaneHasLoop(effect.overlay_frames, effect.overlay_loop_start, effect.overlay_loop_end) ||
            EffectLaneHasLoop(effect.scene_frames, effect.scene_loop_start, effect.scene_loop_end);
        // Clearing first makes the active count speak for this effect alone. Under the long packet
        // duration only a loop may keep it alive past its frames: with 800 ms of frames, the count
        // is read after 801 ms.
        ClearActiveEffects(effects);
        StartEffectAtPoint(effects, id, 0, 0, kLongEffectSeconds);
        AdvanceEffectsBy(effects, length + 1);
        if (GetActiveEffectCount(effects) != (loops ? 1u : 0u)) return false;
        ++(loops ? looping : one_shot);
        ClearActiveEffects(effects);
        // With a packet duration of 0 not even a loop may hold the effect, so it has to be gone
        // after the same time.
        StartEffectAtPoint(effects, id, 0, 0, 0);
        AdvanceEffectsBy(effects, length + 1);
        if (GetActiveEffectCount(effects) != 0) return false;
    }
    // Leaves the player empty on success; effects that ran before the check are not restored. The
    // two counters are only added to, so the caller must start them at 0.
    ClearActiveEffects(effects);
    return true;
}

// ---- Group 108 ----

constexpr std::uint64_t kMonsterDefinitionsNeeded = 2016;
constexpr std::uint32_t kFirstImportedMonster = 1601;
constexpr std::uint64_t kImportedMonsterFrames = 24232;

// The raw DNA bytes are kept beside the table parsed from them, because the walk compares the two.
// The EPF data stays raw as well, and frames are decoded from it one at a time.
struct MonsterFiles {
    std::vector<std::uint8_t> dna;
    std::vector<std::uint8_t> epf;
    DnaTable table;
    std::vector<Palette> palettes;
};

// Copies the entries into vectors while the archive is open, so the bytes outlive it. The archive
// is destroyed whether or not opening and parsing succeeded. An empty monster.epf also counts as a
// failed read.
bool ReadMonsterFiles(const fs::path& data_folder, MonsterFiles& files, std::string& error) {
    DatArchive archive;
    InitDatArchive(archive);
    bool read = OpenDatArchive(archive, data_folder / "mon.dat", error);
    if (read) {
        files.dna = ReadDatEntry(archive, "monster.dna", error);
        files.epf = ReadDatEntry(archive, "monster.epf", error);
        const std::vector<std::uint8_t> pal = ReadDatEntry(archive, "monster.pal", error);
        read = ParseDnaTable(files.dna, files.table, error) && ParsePaletteFile(pal, files.palettes, error) &&
               !files.epf.empty();
    }
    DestroyDatArchive(archive);
    return read;
}

// Moves the offset only if all the bytes are there. Comparing the offset with the size first keeps
// the unsigned subtraction from wrapping. With 10 bytes and offset 8, a skip of 2 reaches 10,
// while a skip of 3 is refused and leaves 8.
bool SkipDnaBytes(std::uint64_t& offset, std::span<const std::uint8_t> data, std::uint64_t count) {
    if (offset > data.size() || data.size() - offset < count) return false;
    offset += count;
    return true;
}

struct DnaFrameRecord {
    std::uint16_t frame = 0;
    std::uint16_t duration = 0;
    std::uint8_t flag = 0;
};

// A 9-byte frame record: frame, duration, two bytes the client does not read, the flag, one more byte.
bool ReadDnaFrameRecord(std::uint64_t& offset, std::span<const std::uint8_t> data, DnaFrameRecord& record) {
    // The flag is the low eight bits of a two-byte word, so 0x0103 gives 3. The reads add up to 2
    // + 2 + 2 + 2 + 1 = 9 bytes. After a failure the offset may stand inside the record, so the
    // caller has to give up the walk.
    std::uint16_t flag_word = 0;
    if (!ReadDnaU16At(offset, data, record.frame) || !ReadDnaU16At(offset, data, record.duration) ||
        !SkipDnaBytes(offset, data, 2) || !ReadDnaU16At(offset, data, flag_word) || !SkipDnaBytes(offset, data, 1)) {
        return false;
    }
    record.flag = static_cast<std::uint8_t>(flag_word & 0xFF);
    return true;
}

// Walks the raw DNA and decodes every frame of the imported definitions the way the renderer finds it: through the
// parsed table at the time the frame starts. False without a line for a file that ends early or disagrees with the
// parsed table; false with the decoder's line for a frame that does not decode.
bool ImportedMonstersDecode(const MonsterFiles& files, std::string& error, std::uint64_t& imported_frames) {
    const std::span<const std::uint8_t> data = files.dna;
    std::uint64_t offset = 0;
    std::uint32_t count = 0;
    if (!ReadDnaU32At(offset, data, count)) return false;
    ArgbImage image;
    // Definitions vary in length, so those before 1601 are read too, though not decoded: their
    // contents tell where the next one starts.
    for (std::uint32_t definition = 0; definition < count; ++definition) {
        std::uint32_t base = 0;
        std::uint16_t block_word = 0;
        std::uint16_t palette = 0;
        if (!ReadDnaU32At(offset, data, base) || !ReadDnaU16At(offset, data, block_word) ||
            !ReadDnaU16At(offset, data, palette)) {
            return false;
        }
        const bool imported = definition >= kFirstImportedMonster;
        // Only the low byte of the word counts blocks, so 0x0105 means five.
        for (std::uint32_t block = 0; block < (block_word & 0xFFu); ++block) {
            std::uint16_t frames = 0;
            if (!ReadDnaU16At(offset, data, frames)) return false;
            // Start time of the current frame within its block; each block begins again at 0.
            std::uint64_t time = 0;
            for (std::uint16_t k = 0; k < frames; ++k) {
                DnaFrameRecord record;
                if (!ReadDnaFrameRecord(offset, data, record)) return false;
                if (imported) {
                    std::uint64_t frame = 0;
                    std::uint16_t found_palette = 0;
                    std::uint8_t flag = 0;
                    // Looking up the frame's start time must lead back to this same record. The
                    // base and the record's frame are added in 64 bits, so a large base cannot
                    // wrap round to a small number that happens to match.
                    if (!GetDnaFrameAt(files.table, definition, block, time, frame, found_palette, flag) ||
                        frame != std::uint64_t{base} + record.frame || found_palette != palette ||
                        flag != record.flag) {
                        return false;
                    }
                    // The palette index is tested before it is used. The comma expression stores a
                    // message and yields false, so a missing palette and a failed decode share the
                    // report below.
                    const bool decoded =
                        palette < files.palettes.size()
                            ? DecodeEpfFrame(files.epf, frame, files.palettes[palette], image, error, 0, true)
                            : (error = "palet " + std::to_string(palette) + " tidak ada di monster.pal.", false);
                    if (!decoded) {
                        return ReportSelfTestFailure("imported monster " + std::to_string(definition) + " frame " +
                                                     std::to_string(frame) + ": " + error);
                    }
                    ++imported_frames;
                }
                // A duration of 0 counts as 1, because a lookup by time could not tell apart two
                // frames that start together. Durations of 0, 40 and 25 start their frames at 0, 1
                // and 41.
                time += record.duration == 0 ? 1u : record.duration;
            }
        }
    }
    // Bytes left over mean that the walk and the file disagree about the layout, which is a
    // failure as well.
    return offset == data.size();
}

// ---- Group 109 ----

std::uint64_t ArchiveBytes(const fs::path& data_folder, const std::vector<RequiredArchiveRecord>& archives) {
    std::uint64_t total = 0;
    for (const RequiredArchiveRecord& archive : archives) {
        std::error_code ec;
        const std::uintmax_t size = fs::file_size(ResolveFileNameCase(data_folder / archive.name), ec);
        // On an error this form of file_size returns the largest uintmax_t, which would spoil the
        // sum, so an archive that cannot be measured adds nothing.
        if (!ec) total += size;
    }
    return total;
}

}  // namespace

bool RunAdditiveMapBankGroup(SelfTestContext& context, SelfTestState&) {
    MapExtensionIndex index;
    InitMapExtensionIndex(index);
    if (!ExtensionIndexHolds(index, context.error)) {
        return ReportSelfTestFailure(
            "additive map bank must reject original-ID overrides, duplicates and invalid records.");
    }
    // The loads that had to be refused were given this same string for their messages. Clearing it
    // keeps an expected refusal from being taken for a real error later.
    context.error.clear();
    ReportSelfTestOk(
        "sparse map bank preserves original IDs and rejects overlap/duplicate/truncated/mismatched records.");
    return true;
}

bool RunHdHeadAnchorGroup(SelfTestContext&, SelfTestState&) {
    HdModel parts;
    InitHdModel(parts);
    // Standing frames sit at 3 * d, up to 9. The mounted numbers lie 80 higher, up to 89, which
    // still falls within 104 frames.
    parts.part_frames.resize(104);
    HdModel head;
    InitHdModel(head);
    head.head_anchors = kHeadAnchors;
    head.head_anchors_ready = true;
    for (std::uint8_t d = 0; d < 4; ++d) {
        // Direction 0 starts out different from the rest, with y -40 and flag_b 2 against -24.5
        // and 1, so anchoring has to change it visibly.
        HdFrame& frame = parts.part_frames[3u * d];
        frame.frame = 3u * d;
        frame.group = d;
        frame.flag_b = d == 0 ? 2 : 1;
        frame.x = kPartX[d];
        frame.y = d == 0 ? -40.0f : -24.5f;
    }

    for (const int kind : kExpressionKinds) {
        for (int d = 0; d < 4; ++d) {
            for (const bool mounted : {false, true}) {
                HdFrame input = CopyHdFrame(parts.part_frames[static_cast<std::size_t>(3 * d)]);
                // A mounted input is the standing frame under a later frame number and group,
                // moved by (6, 5). That shift is what must survive the anchoring.
                if (mounted) {
                    input.frame += 80;
                    input.group = static_cast<std::uint8_t>(input.group + 24);
                    input.x += 6.0f;
                    input.y += 5.0f;
                }
                const HdFrame result = AnchorHdHeadPart(parts.part_frames, &head, input, kind, d);
                const float rider_x = mounted ? 6.0f : 0.0f;
                const float rider_y = mounted ? 5.0f : 0.0f;
                // The head takes the anchor's x but stays at y -24.5, not at the anchor's -25, and
                // a mounted shift is added on top. Direction 0 goes from (0.25, -40) to (0.25,
                // -24.5); direction 1, mounted, goes from (8.25, -19.5) to (4.5, -19.5). flag_b
                // must end as 1, while frame number, group and layer order stay those of the
                // input.
                if (!Near(result.x, kHeadAnchors[static_cast<std::size_t>(d)].x + rider_x) ||
                    !Near(result.y, -24.5f + rider_y) || result.flag_b != 1 || result.frame != input.frame ||
                    result.layer_order != input.layer_order || result.group != input.group) {
                    return ReportSelfTestFailure("frontal expression inherited directional jaw or lost rider offset.");
                }
            }
        }
    }
    for (const int kind : kOrdinaryKinds) {
        for (int d = 0; d < 4; ++d) {
            const HdFrame& input = parts.part_frames[static_cast<std::size_t>(3 * d)];
            const HdFrame result = AnchorHdHeadPart(parts.part_frames, &head, CopyHdFrame(input), kind, d);
            // Compared exactly, without the tolerance, because these kinds must pass the values
            // through and not work them out again.
            if (result.x != input.x || result.y != input.y || result.flag_b != input.flag_b) {
                return ReportSelfTestFailure("ordinary action head attachment changed.");
            }
        }
    }
    ReportSelfTestOk("frontal expression head axis in four directions and mounted offsets.");
    return true;
}

bool RunMapCacheGroup(SelfTestContext& context, SelfTestState& state) {
    fs::path cache;
    MapGrid grid;
    InitMapGrid(grid);
    // Each step needs the one before it: the grid gets its size before cells are written, and only
    // a filled grid is saved. The process id in the file name keeps two runs at the same time
    // apart.
    const bool written =
        MakeSelfTestTempPath(state, "TavriClassic-TCM000272-" + std::to_string(platform::ProcessId()) + ".tcm", cache,
                             context.error) &&
        ResizeMapGrid(grid, kCacheWidth, kCacheHeight, context.error) &&
        WriteMapGridRegion(grid, 0, 0, kCacheWidth, kCacheHeight, MapCacheCells(), context.error) &&
        SaveMapCache(grid, cache, context.error);
    if (!written) return ReportSelfTestFailure("cache TCM2 tidak dapat dibuat. " + context.error);
    const bool read_back = CacheReadsBack(cache, context.error);
    std::error_code ignored;
    // Removed before the result is judged, so a failed comparison leaves no file behind. An error
    // from the removal itself does not fail the group.
    fs::remove(cache, ignored);
    if (!read_back) return ReportSelfTestFailure("round-trip cache TCM2 tidak valid. " + context.error);
    return true;
}

bool RunSpriteLayoutGroup(SelfTestContext& context, SelfTestState&) {
    const AssetStatistics& statistics = GetAssetStatistics(context.view);
    if (!ClassicLayoutHolds(statistics, context.view)) {
        return ReportSelfTestFailure("layout EPF/TBL part karakter klasik tidak sesuai.");
    }

    DatArchive misc;
    InitDatArchive(misc);
    if (!OpenDatArchive(misc, context.data_folder / "misc.dat", context.error)) {
        return ReportSelfTestFailure(context.error);
    }
    std::vector<Palette> item_palettes;
    const bool parsed = ParsePaletteFile(ReadDatEntry(misc, "ITEM.PAL", context.error), item_palettes, context.error);
    // Closed before the result is tested, so a parse failure does not skip it.
    DestroyDatArchive(misc);
    if (!parsed) return false;
    // A floor alone would not be enough for items. With 950 palettes in the file and 900 in the
    // live view, both are above 876, but the last comparison still fails.
    if (statistics.monster_palettes < kMinMonsterPalettes || item_palettes.size() < kMinItemPalettes ||
        item_palettes.size() > kMaxPalettesPerFile || item_palettes.size() != statistics.item_palettes) {
        return ReportSelfTestFailure("seluruh record MONSTER.PAL/Item.pal tidak terbaca.");
    }

    DatArchive efx;
    InitDatArchive(efx);
    EffectTable table;
    const bool table_read = OpenDatArchive(efx, context.data_folder / kEffectArchiveName, context.error) &&
                            ParseEffectTable(ReadDatEntry(efx, "effect.tbl", context.error), table, context.error);
    DestroyDatArchive(efx);
    std::uint64_t one_shot = 0;
    std::uint64_t looping = 0;
    // The counters are filled by the walk over the table, so the line below is built only after
    // every effect has passed.
    if (!table_read || !EffectTableControlsLoops(context.effects, table, one_shot, looping)) return false;
    ReportSelfTestOk("effect table controls loops; " + std::to_string(one_shot) +
                     " one-shot effects expire with positive packet duration, " + std::to_string(looping) +
                     " loop effects retain lifetime; preview0 always finishes.");
    return true;
}

bool RunImportedMonsterGroup(SelfTestContext& context, SelfTestState&) {
    // Passes without decoding anything when the data has fewer definitions. Numbering starts at 0,
    // so 2016 definitions are needed for number 2015 to exist.
    if (GetAssetStatistics(context.view).monster_definitions < kMonsterDefinitionsNeeded) return true;
    MonsterFiles files;
    if (!ReadMonsterFiles(context.data_folder, files, context.error)) return false;
    std::uint64_t frames = 0;
    // The exact total is required because a file with shorter imported animations could decode
    // without an error and would otherwise pass.
    if (!ImportedMonstersDecode(files, context.error, frames) || frames != kImportedMonsterFrames) return false;
    ReportSelfTestOk("monster1601..2015 all24232animation blocks decode with native frames/palettes/timing/alpha.");
    return true;
}

bool RunAssetReportGroup(SelfTestContext& context, SelfTestState&) {
    const AssetStatistics& s = GetAssetStatistics(context.view);
    const EffectPlayer& effects = context.effects;
    const WorldState& world = context.world;
    std::ostringstream line;
    // The pair after archives= is the number of archives and their total size on disk; an archive
    // whose size cannot be read still counts in the first number but adds nothing to the second.
    line << "Xint.dat entries=" << context.xint_entry_count << " FRAME=" << context.interface_frame.width << "x"
         << context.interface_frame.height << " archives=" << context.archives.size() << "/"
         << ArchiveBytes(context.data_folder, context.archives) << " map=" << context.map_file.filename().string()
         << "(" << s.map_width << "x" << s.map_height << ")"
         << " tile=" << s.tile_frames << "/" << s.tile_palettes << " tilec=" << s.object_tile_frames << "/"
         << s.object_tile_palettes << " sobj=" << s.static_objects << " character=" << s.body_frames << "/"
         << s.body_looks << "x" << s.body_poses_per_look << "," << s.head_frames << "/" << s.head_looks << "x"
         << s.head_poses_per_look << " monster=" << s.monster_frames << "/" << s.monster_palettes << "/"
         << s.monster_definitions << " item=" << s.item_frames << "/" << s.item_palettes
         << " equipment=" << s.sword_frames << "/" << s.sword_looks << "," << s.spear_frames << "/" << s.spear_looks
         << "," << s.shield_frames << "/" << s.shield_looks << "," << s.fan_frames << "/" << s.fan_looks
         << " effects=" << GetEffectCount(effects) << "/" << GetBankFrameCount(effects.bank) << "/"
         << GetBankPaletteCount(effects.bank) << " first-effect=" << FirstPlayableEffectId(effects)
         << " audio=" << GetSoundArchiveEntryCount(context.audio) << "/" << GetMusicArchiveEntryCount(context.audio)
         << " pages=" << GetItemPageCount(context.ui) << "/" << GetSpellPageCount(context.ui)
         << " runtime=" << GetCreatureCount(world) << "/" << GetGroundItemCount(world) << "/"
         << GetCharacterCount(world) << " character-data=" << context.character_data.string()
         << " data=" << context.data_folder.string();
    ReportSelfTestOk(line.str());
    return true;
}
