/*
 * Tests that a sound TrueType face is baked into the atlas of damage-number glyphs and that
 * damaged ones are refused. The helpers read and write big-endian numbers at byte positions, find
 * a table through the font's directory and a glyph's outline through the location table. Each
 * refusal case takes a fresh copy of the sample face, damages it in one way, and must be turned
 * down by both the check and the baker.
 */
#include "client/render/text/damage_font.h"

#include <gtest/gtest.h>
#include <stb/stb_truetype.h>

#include <functional>
#include <string>
#include <vector>

#include "client/render/text/truetype_check.h"
#include "tools/datakit/text_stamp.h"

namespace {

using Font = std::vector<std::uint8_t>;

Font Sample() {
    const std::span<const std::uint8_t> bytes = StampFontFile(StampFace::Bold);
    return Font(bytes.begin(), bytes.end());
}

// TrueType numbers are stored high byte first: the bytes 0x01 0x02 read as 0x0102. The position is
// not checked against the size, so it must lie inside the font.
std::uint32_t Get16(const Font& f, std::size_t at) {
    return std::uint32_t{f[at]} << 8 | f[at + 1];
}
std::uint32_t Get32(const Font& f, std::size_t at) {
    return Get16(f, at) << 16 | Get16(f, at + 2);
}
void Put16(Font& f, std::size_t at, std::uint32_t v) {
    f[at] = static_cast<std::uint8_t>(v >> 8);
    f[at + 1] = static_cast<std::uint8_t>(v);
}
void Put32(Font& f, std::size_t at, std::uint32_t v) {
    Put16(f, at, v >> 16);
    Put16(f, at + 2, v & 0xFFFF);
}

// The position of a table's directory record.
std::size_t Record(const Font& f, const char* tag) {
    // The table count is at byte 4, and 16-byte records follow the 12-byte header, so the second
    // one starts at 28.
    for (std::size_t i = 0; i < Get16(f, 4); ++i) {
        const std::size_t at = 12 + 16 * i;
        if (std::string(reinterpret_cast<const char*>(&f[at]), 4) == tag) return at;
    }
    ADD_FAILURE() << "no table " << tag;
    return 0;
}
std::size_t TableAt(const Font& f, const char* tag) {
    return Get32(f, Record(f, tag) + 8);
}

// Where the outline of the character lies in the file.
std::size_t GlyphAt(const Font& f, int character) {
    stbtt_fontinfo info;
    EXPECT_TRUE(stbtt_InitFont(&info, f.data(), 0));
    const auto glyph = static_cast<std::size_t>(stbtt_FindGlyphIndex(&info, character));
    const std::size_t loca = TableAt(f, "loca");
    // The format field of 'head' is 1 for 32-bit offsets; otherwise entries are 16 bits and hold
    // half the offset, so a stored 80 means byte 160 of 'glyf'.
    const bool long_offsets = Get16(f, TableAt(f, "head") + 50) == 1;
    const std::size_t offset = long_offsets ? Get32(f, loca + 4 * glyph) : 2 * Get16(f, loca + 2 * glyph);
    return TableAt(f, "glyf") + offset;
}

// The outline of 'A' becomes one component: the given glyph, with the given flags.
void MakeCompound(Font& f, std::uint32_t flags, std::function<std::uint32_t(const Font&)> component) {
    // Both lookups run before the first write, because they need the font still sound.
    const std::size_t at = GlyphAt(f, 'A');
    const std::uint32_t target = component(f);
    // A contour count of -1 marks a compound glyph. The box in bytes 2 to 9 stays; the component's
    // flags and glyph index follow, then two one-byte arguments, here zero. Neither flags value
    // used below has the bit for a further component, so the list ends after this one.
    Put16(f, at, 0xFFFF);
    Put16(f, at + 10, flags);
    Put16(f, at + 12, target);
    f[at + 14] = 0;
    f[at + 15] = 0;
}

std::uint32_t GlyphOfA(const Font& f) {
    stbtt_fontinfo info;
    EXPECT_TRUE(stbtt_InitFont(&info, f.data(), 0));
    return static_cast<std::uint32_t>(stbtt_FindGlyphIndex(&info, 'A'));
}

TEST(BakeDamageFont, BakesTheCharactersOfASoundFace) {
    DamageFontAtlas atlas;
    ASSERT_TRUE(BakeDamageFont(Sample(), atlas));
    EXPECT_EQ(atlas.width, 256);
    EXPECT_EQ(atlas.height, 64);
    EXPECT_FALSE(atlas.glyphs[0].has_pixels);
    for (int c = '!'; c <= '~'; ++c) EXPECT_TRUE(atlas.glyphs[static_cast<std::size_t>(c - 32)].has_pixels) << c;
    const DamageGlyph& one = atlas.glyphs['1' - 32];
    EXPECT_LE(one.x + one.width, 256);
    EXPECT_LE(one.y + one.height, 64);
    EXPECT_LT(one.y_offset, 0.0f) << "glyph boxes lie above the baseline";
}

// Each of these would make stb_truetype read outside the file, divide by zero, assert or recurse without end.
TEST(BakeDamageFont, RefusesFontsThatWouldLeadStbTruetypeAstray) {
    struct Case {
        const char* name;
        std::function<void(Font&)> damage;
    };
    const Case cases[] = {
        {"no bytes", [](Font& f) { f.clear(); }},
        {"a cut header", [](Font& f) { f.resize(11); }},
        {"a cut table directory", [](Font& f) { f.resize(12 + 16); }},
        {"half a file", [](Font& f) { f.resize(f.size() / 2); }},
        {"an outline table past the end", [](Font& f) { Put32(f, Record(f, "glyf") + 12, 0x7FFFFFF0u); }},
        {"an offset past the end",
         [](Font& f) { Put32(f, Record(f, "hmtx") + 8, static_cast<std::uint32_t>(f.size())); }},
        {"no long metrics", [](Font& f) { Put16(f, TableAt(f, "hhea") + 34, 0); }},
        {"ascent equal to descent",
         [](Font& f) { Put16(f, TableAt(f, "hhea") + 6, Get16(f, TableAt(f, "hhea") + 4)); }},
        {"an unknown location format", [](Font& f) { Put16(f, TableAt(f, "head") + 50, 2); }},
        {"a character map past its table",
         [](Font& f) {
             const std::size_t cmap = TableAt(f, "cmap");
             // Each of the 8-byte encoding records is sent astray, so it does not matter which one
             // the reader picks.
             for (std::size_t i = 0; i < Get16(f, cmap + 2); ++i) Put32(f, cmap + 4 + 8 * i + 4, 0x00FFFFF0u);
         }},
        {"a character map of format 2",
         [](Font& f) {
             const std::size_t cmap = TableAt(f, "cmap");
             for (std::size_t i = 0; i < Get16(f, cmap + 2); ++i) Put16(f, cmap + Get32(f, cmap + 4 + 8 * i + 4), 2);
         }},
        {"an outline that contains itself", [](Font& f) { MakeCompound(f, 0x0002, GlyphOfA); }},
        {"a component placed by anchor points",
         [](Font& f) { MakeCompound(f, 0x0000, [](const Font&) { return 3u; }); }},
        {"an outline box turned inside out",
         [](Font& f) {
             const std::size_t at = GlyphAt(f, 'B');
             Put16(f, at + 2, 0x7000);
         }},
        {"more points than the outline holds",
         [](Font& f) {
             const std::size_t at = GlyphAt(f, 'I');
             const std::uint32_t contours = Get16(f, at);
             // The last contour's end point gives the point count: 0xFFF0 + 1 = 65521 points are
             // claimed. The position holds for a simple outline, which lists one end point per
             // contour from byte 10.
             Put16(f, at + 10 + 2 * (contours - 1), 0xFFF0);
         }},
    };
    for (const Case& c : cases) {
        Font font = Sample();
        c.damage(font);
        // The check and the baker are asked separately: the baker must refuse by itself, without
        // its caller running the check first.
        EXPECT_FALSE(IsTrueTypeSafeToBake(font, 32, 95)) << c.name;
        DamageFontAtlas atlas;
        EXPECT_FALSE(BakeDamageFont(font, atlas)) << c.name;
        EXPECT_EQ(atlas.width, 0) << c.name << ": a refused font leaves the atlas alone";
    }
}

}  // namespace
