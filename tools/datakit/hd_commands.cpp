/*
 * Carries out the HD package commands: making a sample package, checking one, and decoding frames
 * of one into a PNG. Two kinds of package are handled, told apart by the presence of LOOKS.BIN
 * when checking and by the entry name's ending when decoding. Both decoding paths fill the same
 * list of pictures, so choosing a frame, laying out a sheet and writing the PNG are shared.
 * Failures are passed back through the result and `error`, while findings are printed to standard
 * output as they are made, so a command that fails late may already have printed some.
 */
#include "tools/datakit/hd_commands.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "client/data/archives/dat_archive.h"
#include "client/data/hd/hd_character_bank.h"
#include "client/data/hd/hd_model.h"
#include "client/data/hd/hd_rgba_package.h"
#include "common/ascii_case.h"
#include "common/terminal_text.h"
#include "tools/datakit/archive_writer.h"
#include "tools/datakit/hd_sample.h"
#include "tools/datakit/png_writer.h"

namespace {

// The alpha byte is 0xFF, so the gaps around the frames are opaque in the PNG.
constexpr std::uint32_t kSheetBackdrop = 0xFF3A4450;

// The 64-bit type may be `unsigned long` on some platforms, while %llu requires `unsigned long
// long`.
unsigned long long Ull(std::uint64_t value) {
    return static_cast<unsigned long long>(value);
}

}  // namespace

bool WriteSampleHdPackage(const std::filesystem::path& path, const HdSamplePackageOptions& options, bool rgba,
                          std::string& error) {
    std::vector<DatArchiveFile> files;
    // The options matter only for the model package; the RGBA one takes none of them. Saving is
    // tried only if the entries could be made.
    if (!(rgba ? MakeSampleHdRgbaPackage(0, files, error) : MakeSampleHdPackage(options, files, error)) ||
        !SaveDatArchive(path, files, error)) {
        return false;
    }
    std::printf("%zu entries\n", files.size());
    return true;
}

bool CheckHdPackage(const std::filesystem::path& path, std::string& error) {
    DatArchive archive;
    if (!OpenDatArchive(archive, path, error)) return false;
    // Without LOOKS.BIN the package is taken for the RGBA kind, and a successful load is the whole
    // check.
    if (!HasDatEntry(archive, "LOOKS.BIN")) {
        HdRgbaPackage package;
        if (!LoadHdRgbaPackage(path, package, error)) return false;
        // Counts the pose order entries that are exactly 1. The result is a signed difference
        // type, hence %td.
        const auto layered = std::count(package.pose_order.begin(), package.pose_order.end(), 1);
        std::printf("RGBA package: body=%zu head=%zu pose-order-set=%td\n", package.body_frames.size(),
                    package.head_frames.size(), layered);
        return true;
    }
    HdCharacterBank bank;
    if (!LoadHdCharacterBank(bank, path, error)) return false;
    std::printf("looks=%zu salon=%zu salon-faces=%u salon-hairs=%u head-rig=%s\n", bank.look_map.size(),
                bank.salon_map.size(), bank.salon_face_count, bank.salon_hair_count,
                bank.head_rig.present ? "yes" : "no");
    std::uint64_t models = 0, frames = 0, animated = 0;
    const bool valid = ValidateHdCharacterBank(bank, models, frames, animated);
    std::printf("validation %s: models=%llu frames=%llu animatedPalettes=%llu\n", valid ? "OK" : "FAILED", Ull(models),
                Ull(frames), Ull(animated));
    // The cache benchmark starts from an empty cache, as it does after start-up.
    if (!LoadHdCharacterBank(bank, path, error)) return false;
    std::uint64_t distinct = 0, second = 0;
    const bool cached = BenchmarkHdCharacterBank(bank, distinct, second);
    std::printf("cache %s: distinct=%llu second-pass-disk-loads=%llu\n", cached ? "OK" : "FAILED", Ull(distinct),
                Ull(second));
    // The result follows the validation alone. The cache outcome is printed but does not change
    // it, and the benchmark still runs after a failed validation.
    if (!valid) error = "HD validation failed";
    return valid;
}

namespace {

// Frames side by side on one backdrop, each placed by its offsets around a shared origin.
ArgbImage Sheet(const std::vector<ArgbImage>& pictures) {
    // The extremes start inverted so that the first picture replaces all four. The loop then
    // leaves the smallest box that holds every picture at its own offset.
    std::int32_t left = std::numeric_limits<std::int32_t>::max(), top = left;
    std::int32_t right = std::numeric_limits<std::int32_t>::min(), bottom = right;
    for (const ArgbImage& p : pictures) {
        left = std::min(left, p.offset_x);
        top = std::min(top, p.offset_y);
        right = std::max(right, p.offset_x + static_cast<std::int32_t>(p.width));
        bottom = std::max(bottom, p.offset_y + static_cast<std::int32_t>(p.height));
    }
    constexpr std::int32_t kSheetMargin = 8;
    // All cells are as wide as that common box plus one margin, so the shared origin sits at the
    // same place in each. Two pictures 10 wide at offsets -5 and -3 span -5 to 7, which gives
    // cells of 12 + 8 = 20 and a sheet 2 x 20 + 8 = 48 wide.
    const std::int32_t cell = right - left + kSheetMargin;
    ArgbImage sheet;
    sheet.width = static_cast<std::uint32_t>(cell * static_cast<std::int32_t>(pictures.size()) + kSheetMargin);
    sheet.height = static_cast<std::uint32_t>(bottom - top + 2 * kSheetMargin);
    sheet.pixels.assign(std::size_t{sheet.width} * sheet.height, kSheetBackdrop);
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        const ArgbImage& p = pictures[i];
        // Subtracting `left` turns an offset that may be negative into a distance from the cell's
        // edge. In the example above the pictures start at 8 and at 8 + 20 + 2 = 30.
        const std::int32_t x0 = kSheetMargin + static_cast<std::int32_t>(i) * cell + p.offset_x - left;
        const std::int32_t y0 = kSheetMargin + p.offset_y - top;
        for (std::uint32_t y = 0; y < p.height; ++y) {
            for (std::uint32_t x = 0; x < p.width; ++x) {
                const std::uint32_t v = p.pixels[std::size_t{y} * p.width + x];
                // Pixels with alpha 0 let the backdrop show. Any other pixel replaces it, its
                // alpha included, without blending.
                if (v >> 24) {
                    sheet.pixels[static_cast<std::size_t>(y0 + static_cast<std::int32_t>(y)) * sheet.width +
                                 static_cast<std::size_t>(x0 + static_cast<std::int32_t>(x))] = v;
                }
            }
        }
    }
    return sheet;
}

// Copies one bank of an RGBA package into pictures, keeping each frame's offsets so that the sheet
// can line them up.
bool DecodeRgbaFrames(const std::filesystem::path& path, const std::string& bank_name, std::vector<ArgbImage>& pictures,
                      std::string& error) {
    HdRgbaPackage package;
    if (!LoadHdRgbaPackage(path, package, error)) return false;
    // The comparison ignores case. Any other name that reaches this function selects the head
    // frames.
    const bool body = LowerAscii(bank_name) == "body.rgba";
    for (const HdRgbaFrame& frame : body ? package.body_frames : package.head_frames) {
        ArgbImage& p = pictures.emplace_back();
        p.width = static_cast<std::uint32_t>(frame.width);
        p.height = static_cast<std::uint32_t>(frame.height);
        p.offset_x = frame.x;
        p.offset_y = frame.y;
        // Reorders the bytes R, G, B, A into one ARGB number: 10 20 30 FF in hexadecimal becomes
        // 0xFF102030. The bound needs all four bytes of a pixel, so an incomplete last group is
        // left out.
        for (std::size_t i = 0; i + 3 < frame.pixels.size(); i += 4) {
            p.pixels.push_back((std::uint32_t{frame.pixels[i + 3]} << 24) | (std::uint32_t{frame.pixels[i]} << 16) |
                               (std::uint32_t{frame.pixels[i + 1]} << 8) | frame.pixels[i + 2]);
        }
    }
    return true;
}

// Decodes every frame of one model entry and prints its key figures on the way. On failure
// `pictures` may already hold some frames, which the caller drops.
bool DecodeModelFrames(const std::filesystem::path& path, const std::string& name, std::uint8_t dye,
                       std::uint64_t phase, std::vector<ArgbImage>& pictures, std::string& error) {
    DatArchive archive;
    if (!OpenDatArchive(archive, path, error)) return false;
    const std::vector<std::uint8_t> bytes = ReadDatEntry(archive, name, error);
    HdModel model;
    // An empty read ends the command here, before the parser sees it.
    if (bytes.empty() || !ParseHdm2Model(bytes, model, error)) return false;
    std::printf("%s: %llu frames, %zu parts, palette cycle %llu\n", TerminalText(name).c_str(),
                Ull(model.sprites.frame_count), model.part_frames.size(), Ull(GetPaletteCyclePeriod(model.sprites, 0)));
    // Anchors are extra information: if they cannot be computed, nothing is printed for them and
    // decoding goes on.
    if (ComputeHdHeadAnchors(model)) {
        for (std::size_t d = 0; d < 4; ++d) {
            std::printf("head anchor %zu: (%g, %g)\n", d, static_cast<double>(model.head_anchors[d].x),
                        static_cast<double>(model.head_anchors[d].y));
        }
    }
    for (std::uint64_t frame = 0; frame < model.sprites.frame_count; ++frame) {
        // Each dye number moves the passed value by 8, so dye 3 passes 24. The value is one byte,
        // so dye 31 gives 248 and 32 starts again at 0. The new picture is appended first and then
        // filled in place.
        if (!DecodeBankFrame(model.sprites, frame, 0, static_cast<std::uint8_t>(dye * 8u), phase,
                             pictures.emplace_back(), error, true)) {
            return false;
        }
    }
    return true;
}

}  // namespace

// Decodes the whole bank even when a single frame is asked for, then writes that frame or, if none
// is given, a sheet of all of them. `dye` and `phase` have no effect on an RGBA bank, whose pixels
// are stored as finished colours.
bool DecodeHdFrames(const std::filesystem::path& package, const std::string& name, std::optional<std::uint64_t> frame,
                    std::uint8_t dye, std::uint64_t phase, const std::filesystem::path& png, std::string& error) {
    std::vector<ArgbImage> pictures;
    const bool ok = LowerAscii(name).ends_with(".rgba") ? DecodeRgbaFrames(package, name, pictures, error)
                                                        : DecodeModelFrames(package, name, dye, phase, pictures, error);
    if (!ok) return false;
    // The range is known only after decoding. With three pictures, frames 0 to 2 are accepted, and
    // this test must stay ahead of the indexing below.
    if (frame && *frame >= pictures.size()) {
        error = "frame " + std::to_string(*frame) + " is beyond the model's frames";
        return false;
    }
    const ArgbImage image = frame ? pictures[*frame] : Sheet(pictures);
    if (!WriteArgbImagePng(png, image, error)) return false;
    std::printf("%ux%u at (%d, %d)\n", image.width, image.height, image.offset_x, image.offset_y);
    return true;
}
