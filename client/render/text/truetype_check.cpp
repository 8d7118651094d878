/*
 * Walks a TrueType font along the path stb_truetype would take and stops at the first offset or
 * count that leads astray. One Font holds the state of a call: ReadFontTables fills its table
 * ranges first, since the later steps rely on them, then each character goes through LookUpGlyph
 * and CheckGlyph. Compound glyphs lead back into CheckGlyph for their components, and the boxes
 * passed back up show whether moved points still fit 16 bits. A read outside the font yields 0 and
 * clears the reader's `ok` for good, so code may read several values before testing it.
 */
#include "client/render/text/truetype_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string_view>
#include <vector>

namespace {

// The character's own glyph is depth 0, so components nested eight deep pass and a ninth level is
// refused. This also ends a compound that contains itself, because a glyph is remembered only once
// its check is complete.
constexpr int kMaxCompoundDepth = 8;
// Counts over all characters of one call; glyphs answered from `checked_glyphs` cost nothing.
constexpr std::uint64_t kMaxGlyphVisits = 4096;
// Leaves 767 units below the 16-bit limit of 32767, since the sums here are made in double and may
// round differently from stb_truetype's.
constexpr double kSafeCoordinate = 32000.0;

// Offsets count from the start of the file. They are 64 bits wide so that adding 32-bit values
// from the font cannot wrap round.
struct Table {
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

// Reads big-endian values inside one range of the font; any read outside it makes the whole check fail.
struct Reader {
    std::span<const std::uint8_t> font;
    bool ok = true;

    // Compares by subtraction, as `at + length` could wrap. In a font of 100 bytes, 2 bytes at 98
    // pass and 3 bytes at 98 do not.
    bool Has(std::uint64_t at, std::uint64_t length) const { return at <= font.size() && length <= font.size() - at; }
    std::uint32_t U8(std::uint64_t at) {
        if (!Has(at, 1)) return Fail();
        return font[static_cast<std::size_t>(at)];
    }
    std::uint32_t U16(std::uint64_t at) {
        if (!Has(at, 2)) return Fail();
        return std::uint32_t{font[static_cast<std::size_t>(at)]} << 8 | font[static_cast<std::size_t>(at) + 1];
    }
    // The cast restores the sign: 0xFFFE reads as -2.
    std::int32_t S16(std::uint64_t at) { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::uint64_t at) { return U16(at) << 16 | U16(at + 2); }
    std::uint32_t Fail() {
        ok = false;
        return 0;
    }
};

// The first table of that tag, as stb_truetype finds it; its range must lie inside the file.
bool FindTable(Reader& r, std::string_view tag, Table& table) {
    const std::uint32_t count = r.U16(4);
    for (std::uint32_t i = 0; i < count && r.ok; ++i) {
        // The directory follows a 12-byte header in records of 16 bytes, so record 2 starts at
        // byte 44. Its offset and length fields lie 8 and 12 bytes in.
        const std::uint64_t record = 12 + 16 * std::uint64_t{i};
        if (!r.Has(record, 16)) return false;
        if (std::string_view(reinterpret_cast<const char*>(r.font.data()) + record, 4) != tag) continue;
        table.offset = r.U32(record + 8);
        table.length = r.U32(record + 12);
        return table.offset != 0 && r.Has(table.offset, table.length);
    }
    return false;
}

// The range the points of an outline span, as stb_truetype holds them (16-bit coordinates).
struct PointBox {
    double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
    bool empty = true;

    void Add(double x, double y) {
        if (empty) {
            min_x = max_x = x, min_y = max_y = y, empty = false;
            return;
        }
        min_x = std::min(min_x, x), max_x = std::max(max_x, x);
        min_y = std::min(min_y, y), max_y = std::max(max_y, y);
    }
    void Add(const PointBox& other) {
        if (other.empty) return;
        Add(other.min_x, other.min_y);
        Add(other.max_x, other.max_y);
    }
};

struct Font {
    Reader r;
    Table cmap, loca, head, glyf, hhea, hmtx, maxp;
    std::uint64_t index_map = 0;  // the character map subtable stb_truetype picks
    // 0: loca holds 16-bit entries counting in units of two bytes; 1: 32-bit entries counting in
    // bytes.
    std::uint32_t loca_format = 0;
    std::uint32_t glyph_count = 0;
    std::uint32_t long_metrics = 0;
    // Holds only glyphs that passed, with their boxes. A failure ends the whole call, so it needs
    // no entry.
    std::map<std::uint32_t, PointBox> checked_glyphs;
    std::uint64_t visits = 0;
};

// Reads within the subtable only: from its start to the end of the cmap table.
std::uint32_t MapU8(Font& f, std::uint64_t at) {
    if (at + 1 > f.cmap.offset + f.cmap.length) return f.r.Fail();
    return f.r.U8(at);
}
std::uint32_t MapU16(Font& f, std::uint64_t at) {
    if (at + 2 > f.cmap.offset + f.cmap.length) return f.r.Fail();
    return f.r.U16(at);
}
std::uint32_t MapU32(Font& f, std::uint64_t at) {
    return MapU16(f, at) << 16 | MapU16(f, at + 2);
}

// stb_truetype's glyph lookup, read for read, each one checked.
bool LookUpGlyph(Font& f, std::uint32_t codepoint, std::uint32_t& glyph) {
    const std::uint64_t map = f.index_map;
    glyph = 0;
    const std::uint32_t format = MapU16(f, map);
    if (format == 0) {
        // The length includes a 6-byte header, so 262 covers characters 0 to 255. Signed
        // arithmetic makes a length below 6 match nothing instead of wrapping to a huge count.
        const std::int64_t bytes = MapU16(f, map + 2);
        if (static_cast<std::int64_t>(codepoint) < bytes - 6) glyph = MapU8(f, map + 6 + codepoint);
    } else if (format == 6) {
        const std::uint32_t first = MapU16(f, map + 6);
        const std::uint32_t count = MapU16(f, map + 8);
        // One dense array: with `first` 32, character 65 takes entry 33, at byte 10 + 66 of the
        // subtable.
        if (codepoint >= first && codepoint < first + count) glyph = MapU16(f, map + 10 + 2 * (codepoint - first));
    } else if (format == 4) {
        const std::uint32_t segments = MapU16(f, map + 6) >> 1;
        std::uint32_t range = MapU16(f, map + 8) >> 1;
        std::uint32_t selector = MapU16(f, map + 10);
        const std::uint32_t shift = MapU16(f, map + 12) >> 1;
        const std::uint64_t end_counts = map + 14;
        std::uint64_t search = end_counts;
        if (codepoint >= MapU16(f, search + 2 * std::uint64_t{shift})) search += 2 * std::uint64_t{shift};
        // Steps one entry back so that `search` stays just before the answer, and the increment
        // after the loop lands on the first end count not below the character. With end counts 20,
        // 40, 60, 80, 0xFFFF, range 4, selector 2 and shift 1, character 50 goes from index 1 to
        // 0, stays there against 60, moves to 1 against 40, and ends on index 2, whose end is 60.
        search -= 2;
        while (selector != 0 && f.r.ok) {
            range >>= 1;
            if (codepoint > MapU16(f, search + 2 * std::uint64_t{range})) search += 2 * std::uint64_t{range};
            --selector;
        }
        search += 2;
        if (search < end_counts) return false;
        const std::uint64_t item = ((search - end_counts) >> 1) & 0xFFFF;
        // Four parallel arrays of `segments` 16-bit values follow the header: end counts, then two
        // bytes of padding, start counts, deltas and range offsets. Hence the 2, 4 and 6 times
        // `segments` plus 2 in the offsets here and below.
        const std::uint32_t start = MapU16(f, map + 14 + 2 * std::uint64_t{segments} + 2 + 2 * item);
        const std::uint32_t last = MapU16(f, end_counts + 2 * item);
        if (codepoint >= start && codepoint <= last) {
            const std::uint64_t range_offset_at = map + 14 + 6 * std::uint64_t{segments} + 2 + 2 * item;
            const std::uint32_t offset = MapU16(f, range_offset_at);
            if (offset == 0) {
                // The delta is added modulo 65536, which lets it act as a negative number: 65 +
                // 0xFFE3 gives glyph 36.
                glyph = (codepoint + MapU16(f, map + 14 + 4 * std::uint64_t{segments} + 2 + 2 * item)) & 0xFFFF;
            } else {
                // The range offset counts in bytes from the position of its own entry, not from
                // the start of the subtable.
                glyph = MapU16(f, range_offset_at + offset + 2 * std::uint64_t{codepoint - start});
            }
        }
    } else if (format == 12 || format == 13) {
        const std::uint64_t groups = MapU32(f, map + 12);
        // The header takes 16 bytes and a group 12. The subtraction cannot wrap, because
        // ReadFontTables accepts only an `index_map` before the end of cmap.
        if (16 + 12 * groups > f.cmap.offset + f.cmap.length - map) return false;
        std::int64_t low = 0, high = static_cast<std::int64_t>(groups);
        while (low < high) {
            const std::int64_t mid = low + ((high - low) >> 1);
            const std::uint64_t at = map + 16 + 12 * static_cast<std::uint64_t>(mid);
            const std::uint32_t first = MapU32(f, at), last = MapU32(f, at + 4);
            if (codepoint < first) {
                high = mid;
            } else if (codepoint > last) {
                low = mid + 1;
            } else {
                const std::uint32_t start = MapU32(f, at + 8);
                // In format 12 a group numbers its glyphs in sequence: for 100 to 109 starting at
                // glyph 50, character 103 gets 53. In format 13 the whole group shares glyph 50.
                glyph = format == 12 ? start + codepoint - first : start;
                break;
            }
        }
        // stb_truetype keeps glyph numbers in an int; larger ones would turn negative.
        if (glyph > 0x7FFFFFFF) return false;
    } else {
        return false;  // format 2 and unknown formats stop stb_truetype on an assertion
    }
    return f.r.ok;
}

// The first `long_metrics` glyphs have 4-byte entries in hmtx, the rest only 2 bytes each after
// them. With 3 long entries, glyph 5 needs 12 + 4 + 2 = 18 bytes.
bool CheckMetrics(Font& f, std::uint64_t glyph) {
    const std::uint64_t needed =
        glyph < f.long_metrics ? 4 * glyph + 4 : 4 * std::uint64_t{f.long_metrics} + 2 * (glyph - f.long_metrics) + 2;
    return needed <= f.hmtx.length;
}

// The outline's byte range in glyf; empty for a glyph stb_truetype treats as blank.
bool GlyphRange(Font& f, std::uint32_t glyph, std::uint64_t& begin, std::uint64_t& end) {
    begin = end = 0;
    if (glyph >= f.glyph_count) return true;
    std::uint64_t first = 0, next = 0;
    if (f.loca_format == 0) {
        first = 2 * std::uint64_t{f.r.U16(f.loca.offset + 2 * std::uint64_t{glyph})};
        next = 2 * std::uint64_t{f.r.U16(f.loca.offset + 2 * std::uint64_t{glyph} + 2)};
    } else {
        first = f.r.U32(f.loca.offset + 4 * std::uint64_t{glyph});
        next = f.r.U32(f.loca.offset + 4 * std::uint64_t{glyph} + 4);
    }
    // A glyph ends where the next one begins, so the two offsets must be in order; equal ones mean
    // a blank glyph. The entry after the last glyph exists because ReadFontTables sized loca for
    // one more than `glyph_count`.
    if (!f.r.ok || first > next || next > f.glyf.length) return false;
    begin = f.glyf.offset + first;
    end = f.glyf.offset + next;
    return true;
}

bool CheckSimpleOutline(Font& f, std::uint64_t at, std::uint64_t end, std::uint32_t contours, PointBox& box) {
    std::uint32_t previous = 0;
    std::uint32_t last_start = 0;
    for (std::uint32_t k = 0; k < contours; ++k) {
        if (at + 10 + 2 * std::uint64_t{k} + 2 > end) return false;
        const std::uint32_t point = f.r.U16(at + 10 + 2 * std::uint64_t{k});
        // End points must rise strictly, so each contour has a point and there can be at most
        // 65536 points, which bounds the vectors below.
        if (k > 0 && point <= previous) return false;
        if (k + 1 == contours) last_start = k == 0 ? 0 : previous + 1;
        previous = point;
    }
    // End points count from 0. With 3 and 7 there are 8 points and the last contour starts at 4;
    // with 3 and 4 it would hold one point and be refused.
    const std::uint32_t points = previous + 1;
    // A last contour of one point would make stb_truetype look one point past its array.
    if (points - last_start < 2) return false;
    const std::uint64_t instructions_at = at + 10 + 2 * std::uint64_t{contours};
    if (instructions_at + 2 > end) return false;
    // Skips the hinting instructions. A length leading past `end` is caught by the bounds test
    // before the next read.
    std::uint64_t p = instructions_at + 2 + f.r.U16(instructions_at);
    std::vector<std::uint8_t> flags(points);
    std::uint32_t flag = 0, repeat = 0;
    for (std::uint8_t& point_flag : flags) {
        if (repeat == 0) {
            if (p + 1 > end) return false;
            flag = f.r.U8(p++);
            // Bit 8 says that a count byte follows: the flag applies to that many further points,
            // so a count of 3 covers four points in all.
            if (flag & 8) {
                if (p + 1 > end) return false;
                repeat = f.r.U8(p++);
            }
        } else {
            --repeat;
        }
        point_flag = static_cast<std::uint8_t>(flag);
    }
    // Coordinates are deltas: a byte with a sign flag, or a 16-bit value, or nothing (the same as before).
    const auto read_axis = [&](std::uint8_t short_bit, std::uint8_t same_bit, std::vector<std::int16_t>& out) {
        std::int32_t value = 0;
        for (const std::uint8_t point_flag : flags) {
            if (point_flag & short_bit) {
                if (p + 1 > end) return false;
                const std::int32_t delta = static_cast<std::int32_t>(f.r.U8(p++));
                // The second bit has two meanings: beside a short delta it is the sign, set for
                // positive; without one it says that the coordinate does not change.
                value += (point_flag & same_bit) ? delta : -delta;
            } else if (!(point_flag & same_bit)) {
                if (p + 2 > end) return false;
                value += static_cast<std::int16_t>(f.r.U16(p));
                p += 2;
            }
            out.push_back(static_cast<std::int16_t>(value));
        }
        return true;
    };
    std::vector<std::int16_t> xs, ys;
    // The y deltas start where the x deltas end, and `p` is shared by both calls, so x must be
    // read first.
    if (!read_axis(2, 16, xs) || !read_axis(4, 32, ys)) return false;
    for (std::size_t i = 0; i < xs.size(); ++i) box.Add(xs[i], ys[i]);
    return f.r.ok;
}

// stb_truetype moves a component's points by the component's matrix and stores them in 16 bits again: every
// corner of the moved box must stay inside that range (with room for rounding), or the conversion overflows.
bool PlaceComponent(const PointBox& child, const float matrix[6], PointBox& box) {
    if (child.empty) return true;
    const double m = std::sqrt(double{matrix[0]} * matrix[0] + double{matrix[1]} * matrix[1]);
    const double n = std::sqrt(double{matrix[2]} * matrix[2] + double{matrix[3]} * matrix[3]);
    for (const double x : {child.min_x, child.max_x}) {
        for (const double y : {child.min_y, child.max_y}) {
            const double moved_x = m * (matrix[0] * x + matrix[2] * y + matrix[4]);
            const double moved_y = n * (matrix[1] * x + matrix[3] * y + matrix[5]);
            if (std::fabs(moved_x) > kSafeCoordinate || std::fabs(moved_y) > kSafeCoordinate) return false;
            box.Add(std::trunc(moved_x), std::trunc(moved_y));
        }
    }
    return true;
}

bool CheckCompoundOutline(Font& f, std::uint64_t at, std::uint64_t end, int depth, PointBox& box);

// Replaces `box` rather than adding to it.
bool CheckGlyph(Font& f, std::uint32_t glyph, int depth, PointBox& box) {
    if (const auto known = f.checked_glyphs.find(glyph); known != f.checked_glyphs.end()) {
        box = known->second;
        return true;
    }
    if (depth > kMaxCompoundDepth || ++f.visits > kMaxGlyphVisits) return false;
    if (!CheckMetrics(f, glyph)) return false;
    std::uint64_t at = 0, end = 0;
    if (!GlyphRange(f, glyph, at, end)) return false;
    box = PointBox{};
    if (at != end) {
        // An outline that is not blank opens with 10 bytes: the contour count and the four bounds.
        // A count of 0 passes with an empty box, a negative one marks a compound.
        if (end - at < 10) return false;
        const std::int32_t contours = f.r.S16(at);
        if (f.r.S16(at + 2) > f.r.S16(at + 6) || f.r.S16(at + 4) > f.r.S16(at + 8)) return false;
        if (contours > 0 && !CheckSimpleOutline(f, at, end, static_cast<std::uint32_t>(contours), box)) return false;
        if (contours < 0 && !CheckCompoundOutline(f, at, end, depth, box)) return false;
    }
    if (!f.r.ok) return false;
    f.checked_glyphs.emplace(glyph, box);
    return true;
}

bool CheckCompoundOutline(Font& f, std::uint64_t at, std::uint64_t end, int depth, PointBox& box) {
    // Signed fixed point with 14 fraction bits: 0x4000 is 1.0 and 0x2000 is 0.5.
    const auto f2dot14 = [&](std::uint64_t where) { return static_cast<float>(f.r.S16(where)) / 16384.0f; };
    std::uint64_t p = at + 10;
    bool more = true;
    while (more) {
        if (p + 4 > end) return false;
        const std::uint32_t flags = f.r.U16(p);
        const std::uint32_t component = f.r.U16(p + 2);
        p += 4;
        if ((flags & 2) == 0) return false;  // anchor points are not handled by stb_truetype
        float matrix[6] = {1, 0, 0, 1, 0, 0};
        const std::uint64_t argument_bytes = (flags & 1) ? 4 : 2;
        // One uniform scale, separate x and y scales or a full 2x2 matrix; the first bit set in
        // this order decides, here and when reading.
        const std::uint64_t scale_bytes = (flags & 8) ? 2 : (flags & 64) ? 4 : (flags & 128) ? 8 : 0;
        if (p + argument_bytes + scale_bytes > end) return false;
        if (flags & 1) {
            matrix[4] = static_cast<float>(f.r.S16(p));
            matrix[5] = static_cast<float>(f.r.S16(p + 2));
        } else {
            matrix[4] = static_cast<float>(static_cast<std::int8_t>(f.r.U8(p)));
            matrix[5] = static_cast<float>(static_cast<std::int8_t>(f.r.U8(p + 1)));
        }
        p += argument_bytes;
        if (flags & 8) {
            matrix[0] = matrix[3] = f2dot14(p);
        } else if (flags & 64) {
            matrix[0] = f2dot14(p);
            matrix[3] = f2dot14(p + 2);
        } else if (flags & 128) {
            for (int k = 0; k < 4; ++k) matrix[k] = f2dot14(p + 2 * static_cast<std::uint64_t>(k));
        }
        p += scale_bytes;
        // A fresh box for each component, as it must be moved by its own matrix before it joins
        // `box`.
        PointBox child;
        if (!CheckGlyph(f, component, depth + 1, child) || !PlaceComponent(child, matrix, box)) return false;
        more = (flags & 32) != 0;
    }
    return true;
}

bool ReadFontTables(Font& f) {
    Reader& r = f.r;
    // stb_truetype walks the whole table directory for every tag it looks up, the optional ones included.
    if (!r.Has(0, 12) || !r.Has(12, 16 * std::uint64_t{r.U16(4)})) return false;
    // TrueType outlines only: the CFF path of stb_truetype reads with a fixed 512 MiB limit.
    if (!FindTable(r, "cmap", f.cmap) || !FindTable(r, "loca", f.loca) || !FindTable(r, "head", f.head) ||
        !FindTable(r, "glyf", f.glyf) || !FindTable(r, "hhea", f.hhea) || !FindTable(r, "hmtx", f.hmtx) ||
        !FindTable(r, "maxp", f.maxp)) {
        return false;
    }
    // Covers the fixed positions read below, so those reads need no test of their own against the
    // table lengths.
    if (f.head.length < 54 || f.maxp.length < 6 || f.hhea.length < 36 || f.cmap.length < 4) return false;
    f.loca_format = r.U16(f.head.offset + 50);
    f.glyph_count = r.U16(f.maxp.offset + 4);
    f.long_metrics = r.U16(f.hhea.offset + 34);
    // With no long entry there would be no advance for the remaining glyphs to share.
    if (f.loca_format > 1 || f.long_metrics == 0) return false;
    if ((std::uint64_t{f.glyph_count} + 1) * (f.loca_format == 0 ? 2 : 4) > f.loca.length) return false;
    // The pixel scale divides by ascent minus descent.
    if (r.S16(f.hhea.offset + 4) - r.S16(f.hhea.offset + 6) <= 0) return false;

    const std::uint32_t encodings = r.U16(f.cmap.offset + 2);
    if (4 + 8 * std::uint64_t{encodings} > f.cmap.length) return false;
    // Runs on after a match, so the last fitting record wins, as in stb_truetype.
    for (std::uint32_t i = 0; i < encodings; ++i) {
        const std::uint64_t record = f.cmap.offset + 4 + 8 * std::uint64_t{i};
        const std::uint32_t platform = r.U16(record);
        const std::uint32_t encoding = r.U16(record + 2);
        if (platform == 0 || (platform == 3 && (encoding == 1 || encoding == 10))) {
            f.index_map = f.cmap.offset + r.U32(record + 4);
        }
    }
    return r.ok && f.index_map != 0 && f.index_map < f.cmap.offset + f.cmap.length;
}

}  // namespace

bool IsTrueTypeSafeToBake(std::span<const std::uint8_t> font, std::uint32_t first_char, std::uint32_t count) {
    Font f;
    f.r.font = font;
    if (!ReadFontTables(f)) return false;
    // `f` lives across the loop, so characters that share a glyph or component have it checked
    // once.
    for (std::uint32_t c = first_char; c < first_char + count; ++c) {
        std::uint32_t glyph = 0;
        PointBox box;
        if (!LookUpGlyph(f, c, glyph) || !CheckGlyph(f, glyph, 0, box)) return false;
    }
    return f.r.ok;
}
