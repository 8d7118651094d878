/*
 * Stretches a picture by integer blending and keeps the result, so that a later frame remakes just
 * the part that changed. The caller gets the source buffer from PrepareStretchSource, fills it
 * whole, then calls UpdateWindowStretch. That compares each row with the previous picture, maps
 * the changed columns through the taps to output pixels, blends rows before columns, and swaps the
 * two picture buffers. After the swap the source buffer holds an older picture, so it must be
 * filled again before the next update.
 */
#include "client/shell/frame/window_stretch.h"

#include <algorithm>
#include <climits>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#define TAVRI_STRETCH_SSE2 1
#endif

namespace {

// Beyond this the 16.16 positions of SDL's stepping leave an int.
constexpr int kLargestSide = 16384;
// With 7-bit weights a row blend is at most 255 * 128 = 32640, which still fits the signed 16-bit
// lanes that _mm_madd_epi16 reads. More bits would overflow them.
constexpr int kFracBits = 7;
constexpr int kFracOne = 1 << kFracBits;
constexpr int kPixelCentre = 1 << 15;

// SDL's stepping: the first output pixel's centre in source coordinates, rounded as pixman rounds it, and where the
// steps fall before the first source pixel (leading) or past the last pair (trailing).
struct Stepping {
    std::int64_t start = 0;
    std::int64_t step = 0;
    int leading = 0;
    int trailing = 0;
};

// Walks the output once to count the pixels without a full source pair. For 4 pixels over 8 the
// step is 32768 (half a pixel) and the start -16384, so one pixel leads; the last position,
// 212992, lies in source pixel 3, which has no right neighbour, so one trails. `output` must not
// be 0.
Stepping ComputeStepping(int source, int output) {
    Stepping s;
    s.step = static_cast<std::int64_t>((static_cast<std::uint32_t>(source) << 16) / static_cast<std::uint32_t>(output));
    // The product can reach 2^45 for the largest side, hence the 64-bit fields.
    s.start = ((s.step * kPixelCentre + 0x8000) >> 16) - kPixelCentre;
    std::int64_t position = s.start;
    for (int i = 0; i < output; ++i, position += s.step) {
        if (position < 0) {
            ++s.leading;
        } else if ((position >> 16) > source - 2) {
            ++s.trailing;
        }
    }
    return s;
}

// The lower bound is 2 because a blend needs a pair of source pixels. Doubled pictures are checked
// at their doubled size.
bool SideInRange(int side) {
    return side >= 2 && side <= kLargestSide;
}

// One output row's two source rows blended, four 16-bit channels a pixel, over the source columns [from, to].
void BlendRows(const std::uint32_t* row0, const std::uint32_t* row1, int weight, int from, int to,
               std::uint16_t* blended) {
    // `blended` is indexed by source column, not from `from`. Entries outside [from, to] keep
    // values of earlier rows, so BlendColumns may sample nothing beyond that range.
    const int weight0 = kFracOne - weight;
    int c = from;
#if TAVRI_STRETCH_SSE2
    const __m128i zero = _mm_setzero_si128();
    const __m128i w0 = _mm_set1_epi16(static_cast<short>(weight0));
    const __m128i w1 = _mm_set1_epi16(static_cast<short>(weight));
    for (; c + 3 <= to; c += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row0 + c));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row1 + c));
        const __m128i low = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(x, zero), w0),
                                          _mm_mullo_epi16(_mm_unpacklo_epi8(y, zero), w1));
        const __m128i high = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(x, zero), w0),
                                           _mm_mullo_epi16(_mm_unpackhi_epi8(y, zero), w1));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blended + 4 * c), low);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(blended + 4 * c + 8), high);
    }
#endif
    for (; c <= to; ++c) {
        const auto* a = reinterpret_cast<const std::uint8_t*>(row0 + c);
        const auto* b = reinterpret_cast<const std::uint8_t*>(row1 + c);
        for (int k = 0; k < 4; ++k) {
            blended[4 * c + k] = static_cast<std::uint16_t>(a[k] * weight0 + b[k] * weight);
        }
    }
}

// The output pixels [from, to] of a row from its blended source row.
void BlendColumns(const std::uint16_t* blended, const StretchTaps& columns, int from, int to, std::uint32_t mask,
                  std::uint32_t* out) {
    const std::int32_t* first = columns.first.data();
    const std::int32_t* second = columns.second.data();
    const std::int32_t* weight = columns.weight.data();
    int j = from;
#if TAVRI_STRETCH_SSE2
    const auto pair = [&](int k) {
        const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended + 4 * first[k]));
        const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(blended + 4 * second[k]));
        // The first weight sits in the low half, matching the interleaved a and b, so the
        // multiply-add gives a * w0 + b * w1 for each channel. Row blends 12800 and 25600 at
        // weight 32 give 12800 * 96 + 25600 * 32 = 2048000, and shifted down by 14 that is 125.
        const __m128i weights = _mm_set1_epi32((kFracOne - weight[k]) | (weight[k] << 16));
        return _mm_srli_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(a, b), weights), 2 * kFracBits);
    };
    const __m128i keep = _mm_set1_epi32(static_cast<int>(mask));
    for (; j + 1 <= to; j += 2) {
        // The sums are at most 255 after the shift, so neither saturating pack changes a value.
        const __m128i words = _mm_packs_epi32(pair(j), pair(j + 1));
        const __m128i pixels = _mm_and_si128(_mm_packus_epi16(words, words), keep);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), pixels);
    }
#endif
    for (; j <= to; ++j) {
        const std::uint16_t* a = blended + 4 * first[j];
        const std::uint16_t* b = blended + 4 * second[j];
        const std::uint32_t w1 = static_cast<std::uint32_t>(weight[j]);
        const std::uint32_t w0 = kFracOne - w1;
        std::uint8_t bytes[4];
        for (int k = 0; k < 4; ++k) bytes[k] = static_cast<std::uint8_t>((a[k] * w0 + b[k] * w1) >> (2 * kFracBits));
        std::uint32_t pixel = 0;
        // Copying the bytes back in memory order keeps the source's channel order, whatever it is.
        std::memcpy(&pixel, bytes, sizeof pixel);
        out[j] = pixel & mask;
    }
}

// The first column from `from` on where two rows differ (`to` for none), and the last one down to `from`.
int FirstDifference(const std::uint32_t* a, const std::uint32_t* b, int from, int to) {
    int i = from;
#if TAVRI_STRETCH_SSE2
    for (; i + 4 <= to; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // The mask has one bit a byte, so 0xFFFF means four equal pixels. A block with a
        // difference is left to the loop below, which finds the exact column.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) != 0xFFFF) break;
    }
#endif
    while (i < to && a[i] == b[i]) ++i;
    return i;
}

// Gives `from` - 1 when nothing differs. ChangedSpan passes a column already known to differ, so
// there the search stops at it at the latest.
int LastDifference(const std::uint32_t* a, const std::uint32_t* b, int from, int last) {
    int i = last;
#if TAVRI_STRETCH_SSE2
    for (; i - 3 >= from; i -= 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i - 3));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i - 3));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) != 0xFFFF) break;
    }
#endif
    while (i >= from && a[i] == b[i]) --i;
    return i;
}

// The columns of a source row that differ from the previous picture: [low, high], or low > high for none.
void ChangedSpan(const std::uint32_t* now, const std::uint32_t* before, int width, int& low, int& high) {
    low = FirstDifference(now, before, 0, width);
    if (low == width) {
        // These values are neutral in the min and max that join two rows' spans: an unchanged row
        // adds nothing, and two unchanged rows leave low > high.
        low = INT_MAX;
        high = -1;
        return;
    }
    high = LastDifference(now, before, low, width - 1);
}

}  // namespace

StretchTaps ComputeStretchTaps(int source, int output, bool doubled) {
    const int sampled = doubled ? source * 2 : source;
    const Stepping s = ComputeStepping(sampled, output);
    // Each picture pixel covers two sampled ones, so halving gives its index: sampled 3 and 4
    // become 1 and 2, while 2 and 3 both become 1.
    const int shift = doubled ? 1 : 0;
    StretchTaps taps;
    taps.first.resize(static_cast<std::size_t>(output));
    taps.second.resize(static_cast<std::size_t>(output));
    taps.weight.resize(static_cast<std::size_t>(output));
    std::int64_t position = s.start;
    for (int i = 0; i < output; ++i, position += s.step) {
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::int32_t weight = 0;
        // Outside the pairs SDL takes the edge pixel whole (its weights 128 and 0 give exactly that).
        if (i < s.leading) {
            first = second = 0;
        } else if (i >= output - s.trailing) {
            first = second = sampled - 1;
        } else {
            first = static_cast<std::int32_t>(position >> 16);
            second = first + 1;
            // The top 7 bits of the fraction: position 81920 is 1.25 pixels, which gives first 1
            // and weight 32 of 128.
            weight = static_cast<std::int32_t>((position >> (16 - kFracBits)) & (kFracOne - 1));
        }
        taps.first[static_cast<std::size_t>(i)] = first >> shift;
        taps.second[static_cast<std::size_t>(i)] = second >> shift;
        taps.weight[static_cast<std::size_t>(i)] = weight;
    }
    return taps;
}

// The buffer is not cleared, and a negative side counts as 0. The pointer is good for filling
// until the next UpdateWindowStretch, whose swap turns this buffer into the previous picture.
std::uint32_t* PrepareStretchSource(WindowStretchCache& cache, int width, int height) {
    cache.source_width = width;
    cache.source_height = height;
    cache.source.resize(static_cast<std::size_t>(std::max(0, width)) * static_cast<std::size_t>(std::max(0, height)));
    return cache.source.data();
}

void ReserveWindowStretch(WindowStretchCache& cache, const StretchSizes& sizes) {
    const auto room = [](std::vector<std::uint32_t>& buffer, int w, int h) {
        const std::size_t count = static_cast<std::size_t>(std::max(0, w)) * static_cast<std::size_t>(std::max(0, h));
        if (buffer.capacity() >= count) return;
        const std::size_t kept = buffer.size();
        // Growing writes zeros into the new elements, which touches the memory; shrinking back
        // keeps the capacity and the old contents.
        buffer.resize(count);
        buffer.resize(kept);
    };
    room(cache.source, sizes.source_width, sizes.source_height);
    room(cache.previous, sizes.source_width, sizes.source_height);
    room(cache.output, sizes.output_width, sizes.output_height);
    room(cache.interface_pixels, sizes.interface_width, sizes.interface_height);
}

bool UpdateWindowStretch(WindowStretchCache& cache, bool doubled, int output_width, int output_height,
                         std::uint32_t mask) {
    const int width = cache.source_width;
    const int height = cache.source_height;
    const int factor = doubled ? 2 : 1;
    if (!SideInRange(width * factor) || !SideInRange(height * factor) || output_width < 1 ||
        output_width > kLargestSide || output_height < 1 || output_height > kLargestSide) {
        // This drops the source picture too, so the caller has to prepare and fill it again.
        ForgetWindowStretch(cache);
        return false;
    }
    const bool same_taps = cache.doubled == doubled && cache.output_width == output_width &&
                           cache.output_height == output_height && cache.tapped_width == width &&
                           cache.tapped_height == height;
    // When this is false, `previous` has the same width and height as `source`, which the row
    // comparison below relies on. A new mask changes the pixels but not the taps.
    const bool whole = !cache.output_valid || !same_taps || cache.mask != mask;
    if (!same_taps) {
        cache.doubled = doubled;
        cache.output_width = output_width;
        cache.output_height = output_height;
        cache.tapped_width = width;
        cache.tapped_height = height;
        cache.columns = ComputeStretchTaps(width, output_width, doubled);
        cache.rows = ComputeStretchTaps(height, output_height, doubled);
        cache.output.resize(static_cast<std::size_t>(output_width) * static_cast<std::size_t>(output_height));
        cache.blended.resize(static_cast<std::size_t>(width) * 4);
    }
    cache.mask = mask;

    // Each source row's changed columns; every column of every row where nothing is kept.
    std::vector<int>& low = cache.changed_low;
    std::vector<int>& high = cache.changed_high;
    low.assign(static_cast<std::size_t>(height), 0);
    high.assign(static_cast<std::size_t>(height), width - 1);
    const std::uint32_t* source = cache.source.data();
    if (!whole) {
        const std::uint32_t* before = cache.previous.data();
        for (int r = 0; r < height; ++r) {
            const std::size_t at = static_cast<std::size_t>(r) * static_cast<std::size_t>(width);
            ChangedSpan(source + at, before + at, width, low[static_cast<std::size_t>(r)],
                        high[static_cast<std::size_t>(r)]);
        }
    }

    const StretchTaps& columns = cache.columns;
    for (int i = 0; i < output_height; ++i) {
        const auto row = static_cast<std::size_t>(i);
        const auto row0 = static_cast<std::size_t>(cache.rows.first[row]);
        const auto row1 = static_cast<std::size_t>(cache.rows.second[row]);
        const int changed_low = std::min(low[row0], low[row1]);
        const int changed_high = std::max(high[row0], high[row1]);
        if (changed_low > changed_high) continue;
        // The output columns that sample a changed source column (both tap lists are nondecreasing).
        const int from = static_cast<int>(std::lower_bound(columns.second.begin(), columns.second.end(), changed_low) -
                                          columns.second.begin());
        const int to = static_cast<int>(std::upper_bound(columns.first.begin(), columns.first.end(), changed_high) -
                                        columns.first.begin()) -
                       1;
        // A shrinking stretch can skip source columns: 8 over 2 samples 1, 2, 5 and 6, so a change
        // in column 3 alone gives from 1 and to 0.
        if (from > to) continue;
        const std::size_t stride = static_cast<std::size_t>(width);
        BlendRows(source + row0 * stride, source + row1 * stride, cache.rows.weight[row],
                  columns.first[static_cast<std::size_t>(from)], columns.second[static_cast<std::size_t>(to)],
                  cache.blended.data());
        BlendColumns(cache.blended.data(), columns, from, to, mask,
                     cache.output.data() + row * static_cast<std::size_t>(output_width));
    }
    // The next frame reads its picture into the buffer that held this one's predecessor: it gets its size now, in a
    // frame that makes everything anyway, not later.
    cache.previous.resize(cache.source.size());
    cache.previous.swap(cache.source);
    cache.output_valid = true;
    return true;
}

// Assigning a fresh cache ends pointers handed out earlier and sets the source size to 0, so
// UpdateWindowStretch refuses until PrepareStretchSource is called again.
void ForgetWindowStretch(WindowStretchCache& cache) {
    SDL_Surface* windowless = cache.windowless_surface;
    cache = WindowStretchCache{};
    cache.windowless_surface = windowless;
}
