#include "client/data/interface/interface_frame.h"

#include <algorithm>

#include "client/data/archives/dat_archive.h"
#include "client/data/sprites/epf_frame.h"
#include "client/data/sprites/palette.h"

namespace {

// Rows of the lower part whose two columns at the panel seam are cleared, so that the map shows through there.
constexpr std::uint32_t kSeamLastRow = 371;

void CopyColumns(const std::uint32_t* in, std::uint32_t* out, std::uint32_t from, std::uint32_t to,
                 std::uint32_t count) {
    std::copy_n(in + from, count, out + to);
}

}  // namespace

bool LoadInterfaceFrame(const std::filesystem::path& data_folder, ArgbImage& frame, std::uint64_t& entry_count,
                        std::string& error) {
    if (data_folder.empty()) {
        error = "Folder data/client di samping executable tidak ditemukan. Jalankan tools/package_release.ps1.";
        return false;
    }
    DatArchive archive;
    if (!OpenDatArchive(archive, data_folder / "Xint.dat", error)) return false;
    entry_count = GetDatEntryCount(archive);

    const std::vector<std::uint8_t> epf = ReadDatEntry(archive, "FRAME.EPF", error);
    if (epf.empty()) return false;
    const std::vector<std::uint8_t> pal = ReadDatEntry(archive, "NPAL5.PAL", error);
    if (pal.empty()) return false;
    if (pal.size() < kPaletteFileColorsSize) {
        error = "Gagal membaca NPAL5.PAL: File PAL terlalu kecil; minimal 1024 byte.";
        return false;
    }
    Palette palette;
    DecodePalette(palette, pal, pal.size() - kPaletteFileColorsSize);

    std::string text;
    if (!DecodeEpfFrame(epf, 0, palette, frame, text)) {
        error = "Gagal membaca FRAME.EPF: " + text;
        return false;
    }
    return true;
}

ArgbImage WidenInterfaceFrame(const ArgbImage& frame) {
    if (frame.width != kClassicFrameWidth || frame.height != kClassicFrameHeight ||
        frame.pixels.size() != std::size_t{kClassicFrameWidth} * kClassicFrameHeight) {
        return frame;
    }
    ArgbImage wide;
    wide.width = kWideFrameWidth;
    wide.height = kClassicFrameHeight;
    wide.pixels.assign(std::size_t{kWideFrameWidth} * kClassicFrameHeight, 0);
    for (std::uint32_t y = 0; y < kClassicFrameHeight; ++y) {
        const std::uint32_t* in = frame.pixels.data() + std::size_t{y} * kClassicFrameWidth;
        std::uint32_t* out = wide.pixels.data() + std::size_t{y} * kWideFrameWidth;
        if (y < kFrameTopBandRows) {
            CopyColumns(in, out, 0, 0, 96);
            // The narrow ornament doubles in width...
            for (std::uint32_t i = 0; i < 32; ++i) out[96 + 2 * i] = out[97 + 2 * i] = in[96 + i];
            CopyColumns(in, out, 128, 160, 178);
            // ...and the gauge area stretches from 84 to 116 columns, so the band keeps its right end aligned.
            for (std::uint32_t k = 0; k < 116; ++k) out[338 + k] = in[306 + k * 84 / 116];
            CopyColumns(in, out, 390, 454, 250);
        } else {
            CopyColumns(in, out, 0, 0, 422);
            // A plain 64-column stretch of the lower border fills the gap left of the side panel.
            CopyColumns(in, out, 179, 422, 64);
            CopyColumns(in, out, 422, 486, 218);
            if (y <= kSeamLastRow) out[420] = out[421] = 0;
        }
    }
    return wide;
}
