/*
 * Turns one frame of an EPF sprite file into an ARGB picture. DecodeEpfFrame finds the frame's
 * record in the table behind the pixel area, checks its rectangle and byte range, and folds
 * palette, shift, cycling and transparency into one table of 256 colours. MapRow then sends the
 * indices through that table row by row. It tests no bounds itself, so the checks must come before
 * it.
 */
#include "client/data/sprites/epf_frame.h"

#include <bit>
#include <cstring>

#include "common/byte_order.h"

namespace {

// Right and bottom are exclusive, since the width is right - left. Start and end are byte offsets
// counted from the end of the file header.
struct FrameRecord {
    std::int32_t top = 0;
    std::int32_t left = 0;
    std::int32_t bottom = 0;
    std::int32_t right = 0;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
};

std::int32_t ReadEpfSigned16(const std::uint8_t* p) {
    // The cast makes the top bit a sign: 0xFFFE reads as -2, a frame that begins outside its
    // canvas.
    return static_cast<std::int16_t>(ReadLe16(p));
}

// Where index j has moved after `phase` steps of the first range that holds it.
unsigned CycleIndex(unsigned j, const PaletteCycleRanges& ranges, std::uint64_t phase) {
    for (const PaletteCycleRange& range : ranges) {
        // The order of the pair sets the direction of the cycle; low and high are only its bounds.
        const unsigned low = range.first < range.second ? range.first : range.second;
        const unsigned high = range.first < range.second ? range.second : range.first;
        if (j < low || j > high) continue;
        const std::uint64_t length = high - low + 1u;
        const unsigned step = static_cast<unsigned>(phase % length);
        // For the pair 2, 5 and phase 1, index 4 becomes 5 and index 5 wraps to 2. The reversed
        // pair 5, 2 runs downwards: 4 becomes 3 and 2 wraps to 5.
        if (range.first <= range.second) return low + static_cast<unsigned>((j - low + step) % length);
        return high - static_cast<unsigned>((high - j + step) % length);
    }
    return j;
}

// Colour of every raw index after shift and cycling, so that the pixel loop is one table look-up per byte.
void BuildColorTable(std::uint32_t (&table)[256], const Palette& palette, std::uint8_t shift,
                     const PaletteCycleRanges* ranges, std::uint64_t phase, int extra_transparent) {
    std::uint32_t argb[256];
    for (unsigned j = 0; j < 256; ++j) {
        const PaletteColor& c = palette.colors[j];
        argb[j] = (std::uint32_t{c.a} << 24) | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
    }
    const bool cycling = ranges && !ranges->empty() && phase != 0;
    for (unsigned i = 0; i < 256; ++i) {
        // The sum wraps within the palette, so 260 becomes 4. Cycling comes after the shift, so
        // its ranges apply to shifted indices.
        unsigned j = i < kFirstShiftedPaletteIndex ? i : (i + shift) & 0xFFu;
        if (cycling) j = CycleIndex(j, *ranges, phase);
        table[i] = argb[j];
    }
    // Set last and by raw index: index 0 stays transparent wherever cycling moved it, while
    // another index that lands on palette entry 0 keeps that entry's colour.
    table[0] = 0;
    if (extra_transparent >= 0 && extra_transparent < 256) table[extra_transparent] = 0;
}

// Only the pixels are emptied here; DecodeEpfFrame has already zeroed the size and offsets.
bool Fail(ArgbImage& out, std::string& error, std::string text) {
    out.pixels.clear();
    error = std::move(text);
    return false;
}

// Eight indices per step: one 8-byte load feeds eight table look-ups. GCC's straight-line vectorizer would pack
// the eight stores through shuffles, which the benchmark shows to be slower than plain stores.
#if defined(__GNUC__) && !defined(__clang__)
__attribute__((optimize("no-tree-slp-vectorize")))
#endif
void MapRow(const std::uint8_t* __restrict from, std::uint32_t* __restrict to, std::size_t count,
            const std::uint32_t* __restrict colors) {
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        std::uint64_t eight;
        // memcpy allows the load from any address, as a row can start at an odd byte.
        std::memcpy(&eight, from + x, 8);
        // Puts the first pixel into the lowest byte, as the shifts below expect.
        if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
        const std::uint32_t low = static_cast<std::uint32_t>(eight), high = static_cast<std::uint32_t>(eight >> 32);
        to[x + 0] = colors[low & 0xFF];
        to[x + 1] = colors[(low >> 8) & 0xFF];
        to[x + 2] = colors[(low >> 16) & 0xFF];
        to[x + 3] = colors[low >> 24];
        to[x + 4] = colors[high & 0xFF];
        to[x + 5] = colors[(high >> 8) & 0xFF];
        to[x + 6] = colors[(high >> 16) & 0xFF];
        to[x + 7] = colors[high >> 24];
    }
    // Takes the up to seven pixels left: a row of 20 is two steps of eight and four single ones.
    for (; x < count; ++x) to[x] = colors[from[x]];
}

// Shows each index as its own grey level, with 0 transparent; built once, on first use.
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
    // A nonzero 16-bit count is final. Zero leads on to the extended form, which keeps a 32-bit
    // count in the first four bytes of the pixel area and needs zeros in the canvas size and the
    // TV mark.
    if (const std::uint16_t plain = ReadLe16(p); plain != 0) return plain;
    for (int i = 0; i < 6; ++i) {
        if (p[i] != 0) return 0;
    }
    // The pixel area must have room for the count, and the file must really contain those bytes.
    if (p[6] != 'T' || p[7] != 'V' || ReadLe32(p + 8) < 4 || epf.size() < 16) return 0;
    const std::uint32_t count = ReadLe32(p + kEpfHeaderSize);
    return count >= kEpfExtendedMinFrames && count <= kEpfMaxFrames ? count : 0;
}

bool DecodeEpfFrame(std::span<const std::uint8_t> epf, std::uint64_t frame, const Palette& palette, ArgbImage& out,
                    std::string& error, std::uint8_t palette_shift, bool crop, const PaletteCycleRanges* cycle_ranges,
                    std::uint64_t cycle_phase, int extra_transparent) {
    // The pixel vector keeps its memory until the end, so that decoding frame after frame into one picture does
    // not allocate; every failure below leaves the picture empty.
    out.width = out.height = 0;
    out.offset_x = out.offset_y = 0;
    const std::uint64_t size = epf.size();
    if (size < kEpfHeaderSize) {
        return Fail(out, error, "File EPF terlalu kecil.");
    }
    const std::uint8_t* p = epf.data();
    const std::uint64_t count = GetEpfFrameCount(epf);
    const std::uint64_t pixel_length = ReadLe32(p + 8);
    if (count == 0 || frame >= count || kEpfHeaderSize + pixel_length > size) {
        return Fail(out, error, "Header atau indeks frame EPF tidak valid.");
    }
    // 64-bit arithmetic keeps a large pixel length or frame index from wrapping past the size test
    // below.
    const std::uint64_t record_at = kEpfHeaderSize + pixel_length + kEpfFrameRecordSize * frame;
    if (record_at + kEpfFrameRecordSize > size) {
        return Fail(out, error, "Tabel frame EPF terpotong.");
    }
    const std::uint8_t* raw = p + record_at;
    const FrameRecord record{ReadEpfSigned16(raw),     ReadEpfSigned16(raw + 2), ReadEpfSigned16(raw + 4),
                             ReadEpfSigned16(raw + 6), ReadLe32(raw + 8),        ReadLe32(raw + 12)};
    const std::uint32_t canvas_width = ReadLe16(p + 2);
    const std::uint32_t canvas_height = ReadLe16(p + 4);
    // A record of four zeros stands for a frame as large as the canvas.
    const bool whole_canvas = record.top == 0 && record.left == 0 && record.bottom == 0 && record.right == 0;
    const std::int32_t width = whole_canvas ? static_cast<std::int32_t>(canvas_width) : record.right - record.left;
    const std::int32_t height = whole_canvas ? static_cast<std::int32_t>(canvas_height) : record.bottom - record.top;
    if (width < 1 || width > kEpfMaxFrameSide || height < 1 || height > kEpfMaxFrameSide) {
        return Fail(out, error, "Dimensi frame EPF tidak valid.");
    }
    const std::uint64_t area = static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height);
    // The byte range may be longer than the area, but not shorter; the first test keeps the
    // subtraction from wrapping.
    if (record.start >= record.end || kEpfHeaderSize + std::uint64_t{record.end} > size ||
        record.end - record.start < area) {
        return Fail(out, error, "Data piksel frame EPF terpotong.");
    }

    // Only a rectangle wholly inside the canvas is placed on it, which keeps the row writes within
    // the picture. An extended file has a canvas of 0 x 0, so its frames are never placed.
    const bool on_canvas = !crop && !whole_canvas && canvas_width != 0 && canvas_height != 0 && record.left >= 0 &&
                           record.top >= 0 && record.right <= static_cast<std::int32_t>(canvas_width) &&
                           record.bottom <= static_cast<std::int32_t>(canvas_height);
    std::uint32_t picture_width = static_cast<std::uint32_t>(width);
    std::uint32_t picture_height = static_cast<std::uint32_t>(height);
    std::size_t first_x = 0, first_y = 0;
    if (on_canvas) {
        if (canvas_width > kEpfMaxCanvasSide || canvas_height > kEpfMaxCanvasSide) {
            return Fail(out, error,
                        "Dimensi kanvas EPF terlalu besar: " + std::to_string(canvas_width) + "x" +
                            std::to_string(canvas_height) + ".");
        }
        picture_width = canvas_width;
        picture_height = canvas_height;
        // On a canvas 100 wide, a frame with left 10 and top 5 starts at pixel 5 * 100 + 10 = 510,
        // and the offsets stay 0.
        first_x = static_cast<std::size_t>(record.left);
        first_y = static_cast<std::size_t>(record.top);
    } else if (!whole_canvas) {
        // The picture holds just the rectangle here, so the caller needs its position to draw it
        // in place.
        out.offset_x = record.left;
        out.offset_y = record.top;
    }

    std::uint32_t colors[256];
    BuildColorTable(colors, palette, palette_shift, cycle_ranges, cycle_phase, extra_transparent);

    out.width = picture_width;
    out.height = picture_height;
    const std::size_t picture_size = std::size_t{picture_width} * picture_height;
    if (on_canvas) {
        // The frame may cover only part of the canvas, and pixels of an earlier picture must not
        // show around it.
        out.pixels.assign(picture_size, 0);
    } else {
        out.pixels.resize(picture_size);  // every pixel is written below
    }
    const std::uint8_t* source = p + kEpfHeaderSize + record.start;
    const std::size_t row_width = static_cast<std::size_t>(width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(height); ++y) {
        // Source rows are packed at the frame's width, while target rows advance by the picture's
        // width.
        MapRow(source + y * row_width, out.pixels.data() + (first_y + y) * picture_width + first_x, row_width, colors);
    }
    return true;
}

bool DecodeEpfFrameGrayscale(std::span<const std::uint8_t> epf, std::uint64_t frame, ArgbImage& out,
                             std::string& error) {
    // Cropped, so the picture is the bare rectangle with its offsets; raw index 7 comes out as
    // 0xFF070707.
    return DecodeEpfFrame(epf, frame, GreyRamp(), out, error, 0, true);
}
