/*
 * Decodes one frame of an EPF file from palette indices to ARGB pixels. DecodeEpfFrame gets the
 * frame count, finds the frame's record behind the pixel block, checks its rectangle and data
 * range, and then picks either a full canvas or just the rectangle as the picture. BuildColorTable
 * works out shift, cycling and transparency once per frame, so the copy loop only looks colours
 * up. The grey variant runs the same path with a fixed palette.
 */
#include "client/data/epf_frame.h"

#include <cstring>

#include "common/byte_order.h"

namespace {

// The first four fields are signed 16-bit values in the file, so a frame may begin left of or
// above the origin. Start and end count from the end of the file header.
struct FrameRecord {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

std::int32_t ReadLeSigned16(const std::uint8_t* p) { return static_cast<std::int16_t>(ReadLe16(p)); }

// Colour of every raw index after shift and cycling, so that the pixel loop is one table look-up per byte.
void BuildColorTable(std::uint32_t (&table)[256], const Palette& palette, std::uint8_t shift,
                     const PaletteCycleRanges* ranges, std::uint64_t phase, int extra_transparent) {
    const bool cycling = ranges && !ranges->empty() && phase != 0;
    for (unsigned i = 0; i < 256; ++i) {
        // Low indices keep their colour; the others move and wrap at 256, so index 250 with shift
        // 10 reads colour 4.
        unsigned j = i < kFirstShiftedPaletteIndex ? i : (i + shift) & 0xFFu;
        if (cycling) {
            // Cycling works on the shifted index, and the first range that contains it wins. A
            // range given as (10, 13) runs upwards: at phase 5 the step is 5 % 4 = 1, so 12
            // becomes 13 and 13 wraps to 10. Given as (13, 10) it runs downwards: 13 becomes 12
            // and 10 wraps to 13.
            for (const PaletteCycleRange& range : *ranges) {
                const unsigned low = range.first < range.second ? range.first : range.second;
                const unsigned high = range.first < range.second ? range.second : range.first;
                if (j < low || j > high) continue;
                const std::uint64_t length = high - low + 1u;
                const unsigned step = static_cast<unsigned>(phase % length);
                if (range.first <= range.second) {
                    j = low + static_cast<unsigned>((j - low + step) % length);
                } else {
                    j = high - static_cast<unsigned>((high - j + step) % length);
                }
                break;
            }
        }
        const PaletteColor& c = palette.colors[j];
        table[i] = (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    // Transparency goes by the raw index, after the colours are set, so neither shift nor cycling
    // can make index 0 visible. A value outside 0 to 255 adds no second transparent index.
    table[0] = 0;
    if (extra_transparent >= 0 && extra_transparent < 256) table[extra_transparent] = 0;
}

// Built on the first call and kept for the life of the program, so the returned reference stays
// valid.
const Palette& GreyRamp() {
    static const Palette ramp = [] {
        Palette p;
        for (unsigned n = 0; n < 256; ++n) {
            const auto v = static_cast<std::uint8_t>(n);
            p.colors[n] = {v, v, v, static_cast<std::uint8_t>(n == 0 ? 0 : 255)};
        }
        return p;
    }();
    return ramp;
}

}  // namespace

std::uint64_t GetEpfFrameCount(std::span<const std::uint8_t> epf) {
    if (epf.size() < kEpfHeaderSize) return 0;
    const std::uint8_t* p = epf.data();
    // A nonzero 16-bit count is taken as it is. Zero leads to the extended form, whose 32-bit
    // count sits in the first four bytes of the pixel block; hence that block must have at least 4
    // bytes. Zero is returned when neither form fits.
    if (const std::uint16_t plain = ReadLe16(p); plain != 0) return plain;
    for (int i = 0; i < 6; ++i) {
        if (p[i] != 0) return 0;
    }
    if (p[6] != 'T' || p[7] != 'V' || ReadLe32(p + 8) < 4 || epf.size() < 16) return 0;
    const std::uint32_t count = ReadLe32(p + kEpfHeaderSize);
    return count >= kEpfExtendedMinFrames && count <= kEpfMaxFrames ? count : 0;
}

bool DecodeEpfFrame(std::span<const std::uint8_t> epf, std::uint64_t frame, const Palette& palette, ArgbImage& out,
                    std::string& error, std::uint8_t palette_shift, bool crop, const PaletteCycleRanges* cycle_ranges,
                    std::uint64_t cycle_phase, int extra_transparent) {
    // The image is cleared before any check, so a failed decode never leaves an earlier picture in
    // it.
    out.width = out.height = 0;
    out.offset_x = out.offset_y = 0;
    out.pixels.clear();
    const std::uint64_t size = epf.size();
    if (size < kEpfHeaderSize) {
        error = "File EPF terlalu kecil.";
        return false;
    }
    const std::uint8_t* p = epf.data();
    const std::uint64_t count = GetEpfFrameCount(epf);
    const std::uint64_t pixel_length = ReadLe32(p + 8);
    if (count == 0 || frame >= count || kEpfHeaderSize + pixel_length > size) {
        error = "Header atau indeks frame EPF tidak valid.";
        return false;
    }
    // The frame number is below the count by now, so this product stays small enough for 64 bits.
    const std::uint64_t record_at = kEpfHeaderSize + pixel_length + kEpfFrameRecordSize * frame;
    if (record_at + kEpfFrameRecordSize > size) {
        error = "Tabel frame EPF terpotong.";
        return false;
    }
    const std::uint8_t* raw = p + record_at;
    const FrameRecord record{ReadLeSigned16(raw), ReadLeSigned16(raw + 2), ReadLeSigned16(raw + 4),
                             ReadLeSigned16(raw + 6), ReadLe32(raw + 8), ReadLe32(raw + 12)};
    const std::uint32_t canvas_width = ReadLe16(p + 2);
    const std::uint32_t canvas_height = ReadLe16(p + 4);
    // An all-zero rectangle stands for the full canvas. In an extended file the canvas sides are
    // zero as well, so such a frame fails the size check below.
    const bool whole_canvas = record.top == 0 && record.left == 0 && record.bottom == 0 && record.right == 0;
    const std::int32_t width = whole_canvas ? static_cast<std::int32_t>(canvas_width) : record.right - record.left;
    const std::int32_t height = whole_canvas ? static_cast<std::int32_t>(canvas_height) : record.bottom - record.top;
    if (width < 1 || width > kEpfMaxFrameSide || height < 1 || height > kEpfMaxFrameSide) {
        error = "Dimensi frame EPF tidak valid.";
        return false;
    }
    const std::uint64_t area = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // The order of start and end is tested first, so the subtraction can't wrap. A 10 x 4 frame
    // needs at least 40 bytes; surplus bytes are ignored.
    if (record.start >= record.end || kEpfHeaderSize + std::uint64_t{record.end} > size ||
        record.end - record.start < area) {
        error = "Data piksel frame EPF terpotong.";
        return false;
    }

    // Only a rectangle that lies fully inside the canvas is placed on it. Otherwise the picture is
    // the bare rectangle, and its position goes to the offsets instead.
    const bool on_canvas = !crop && !whole_canvas && canvas_width != 0 && canvas_height != 0 && record.left >= 0 &&
                           record.top >= 0 && record.right <= static_cast<std::int32_t>(canvas_width) &&
                           record.bottom <= static_cast<std::int32_t>(canvas_height);
    std::uint32_t picture_width = static_cast<std::uint32_t>(width);
    std::uint32_t picture_height = static_cast<std::uint32_t>(height);
    std::size_t first_x = 0, first_y = 0;
    if (on_canvas) {
        if (canvas_width > kEpfMaxCanvasSide || canvas_height > kEpfMaxCanvasSide) {
            error = "Dimensi kanvas EPF terlalu besar: " + std::to_string(canvas_width) + "x" +
                    std::to_string(canvas_height) + ".";
            return false;
        }
        picture_width = canvas_width;
        picture_height = canvas_height;
        first_x = static_cast<std::size_t>(record.left);
        first_y = static_cast<std::size_t>(record.top);
    } else if (!whole_canvas) {
        out.offset_x = record.left;
        out.offset_y = record.top;
    }

    std::uint32_t colors[256];
    BuildColorTable(colors, palette, palette_shift, cycle_ranges, cycle_phase, extra_transparent);

    out.width = picture_width;
    out.height = picture_height;
    // The fill of 0 keeps the canvas around the rectangle transparent.
    out.pixels.assign(std::size_t{picture_width} * picture_height, 0);
    const std::uint8_t* source = p + kEpfHeaderSize + record.start;
    const std::size_t row_width = static_cast<std::size_t>(width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        const std::uint8_t* from = source + y * row_width;
        // On a canvas 64 wide, a rectangle at left 10, top 5 starts at pixel 5 x 64 + 10 = 330;
        // cropped, it starts at 0 with offset (10, 5).
        std::uint32_t* to = out.pixels.data() + (first_y + y) * picture_width + first_x;
        for (std::size_t x = 0; x < row_width; ++x) to[x] = colors[from[x]];
    }
    return true;
}

// With shift 0 and the ramp, a pixel's grey level equals its raw index. Cropping is on, so the
// picture has the frame's own size.
bool DecodeEpfFrameGrayscale(std::span<const std::uint8_t> epf, std::uint64_t frame, ArgbImage& out,
                             std::string& error) {
    return DecodeEpfFrame(epf, frame, GreyRamp(), out, error, 0, true);
}
