/*
 * Rasterises characters and lines of text with FreeType into coverage masks. Everything that
 * renders goes through SizedFace, which opens the two embedded fonts on first use and sets the
 * wanted size on the shared face. StampCharacter copies one glyph out of FreeType's slot;
 * StampLine and MeasureStampLine call it per character and add up the advances, so drawing and
 * measuring agree on which characters count.
 */
#include "tools/datakit/text_stamp.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <string>

#include "common/utf8.h"
#include "platform/resource.h"

TAVRI_EMBEDDED_RESOURCE(stamp_font_regular)
TAVRI_EMBEDDED_RESOURCE(stamp_font_bold)

namespace {

// One FreeType library with both faces for the whole run of a tool; sizes are set per call.
struct Faces {
    // A handle stays null when its step failed; the destructor and SizedFace both rely on that.
    FT_Library library = nullptr;
    FT_Face regular = nullptr;
    FT_Face bold = nullptr;

    Faces() {
        if (FT_Init_FreeType(&library) != 0) return;
        const auto open = [this](platform::EmbeddedResource bytes, FT_Face& face) {
            // FreeType does not copy the font, so these bytes must outlive the face.
            if (FT_New_Memory_Face(library, bytes.data, static_cast<FT_Long>(bytes.size), 0, &face) != 0) {
                face = nullptr;
            }
        };
        open(stamp_font_regular_resource(), regular);
        open(stamp_font_bold_resource(), bold);
    }
    ~Faces() {
        // Faces go before the library, because FT_Done_FreeType also destroys the faces still open
        // on it.
        if (regular) FT_Done_Face(regular);
        if (bold) FT_Done_Face(bold);
        if (library) FT_Done_FreeType(library);
    }
    Faces(const Faces&) = delete;
    Faces& operator=(const Faces&) = delete;
};

// Null when the font did not open or the size is refused. The size stays on the shared face until
// the next call, so callers ask anew each time.
FT_Face SizedFace(StampFace which, std::int32_t pixel_height) {
    static Faces faces;
    FT_Face face = which == StampFace::Bold ? faces.bold : faces.regular;
    if (face == nullptr || pixel_height < 1 || FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(pixel_height)) != 0) {
        return nullptr;
    }
    return face;
}

// Rounds FreeType's 26.6 fixed-point values, 64 to the pixel, to the nearest pixel: 100 becomes
// (100 + 32) >> 6 = 2.
std::int32_t Pixels(FT_Pos value) {
    return static_cast<std::int32_t>((value + 32) >> 6);
}

}  // namespace

bool StampCharacter(char32_t character, std::int32_t pixel_height, StampFace face_kind, bool monochrome,
                    StampGlyph& glyph) {
    glyph = StampGlyph{};
    FT_Face face = SizedFace(face_kind, pixel_height);
    if (face == nullptr) return false;
    const FT_UInt index = FT_Get_Char_Index(face, character);
    const FT_Int32 flags = FT_LOAD_RENDER | (monochrome ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_NORMAL);
    // Index 0 is the font's missing-glyph box, which would otherwise be drawn for unknown
    // characters.
    if (index == 0 || FT_Load_Glyph(face, index, flags) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<std::int32_t>(bitmap.width);
    glyph.height = static_cast<std::int32_t>(bitmap.rows);
    glyph.advance = Pixels(slot->advance.x);
    glyph.coverage.assign(static_cast<std::size_t>(glyph.width) * static_cast<std::size_t>(glyph.height), 0);
    for (std::int32_t y = 0; y < glyph.height; ++y) {
        // Rows are `pitch` bytes apart, which can differ from the width through padding or one-bit
        // packing.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        for (std::int32_t x = 0; x < glyph.width; ++x) {
            // One-bit rows hold the leftmost pixel in the highest bit: x = 10 is bit 5 of byte 1.
            const std::uint8_t value =
                bitmap.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0) : row[x];
            glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)] = value;
        }
    }
    return true;
}

StampText StampLine(std::string_view text, std::int32_t pixel_height, StampFace face_kind, bool monochrome) {
    StampText line;
    FT_Face face = SizedFace(face_kind, pixel_height);
    if (face == nullptr) return line;
    line.ascent = Pixels(face->size->metrics.ascender);
    // The descender is negative below the baseline, so subtracting it adds its depth.
    line.height = std::max(1, line.ascent - Pixels(face->size->metrics.descender));
    const std::u32string characters = Utf8ToUtf32(text);
    std::vector<StampGlyph> glyphs;
    std::int32_t width = 0;
    for (const char32_t c : characters) {
        StampGlyph glyph;
        if (!StampCharacter(c, pixel_height, face_kind, monochrome, glyph)) continue;
        width += glyph.advance;
        glyphs.push_back(std::move(glyph));
    }
    // At least 1, so that a line without any drawable character still has a blank column.
    line.width = std::max(width, 1);
    line.coverage.assign(static_cast<std::size_t>(line.width) * static_cast<std::size_t>(line.height), 0);
    std::int32_t pen = 0;
    for (const StampGlyph& glyph : glyphs) {
        for (std::int32_t y = 0; y < glyph.height; ++y) {
            // With an ascent of 15, a glyph whose top is 12 starts at row 3. Parts outside the box
            // are clipped.
            const std::int32_t ty = line.ascent - glyph.top + y;
            if (ty < 0 || ty >= line.height) continue;
            for (std::int32_t x = 0; x < glyph.width; ++x) {
                const std::int32_t tx = pen + glyph.left + x;
                if (tx < 0 || tx >= line.width) continue;
                std::uint8_t& target = line.coverage[static_cast<std::size_t>(ty * line.width + tx)];
                // Neighbouring boxes can overlap; keeping the stronger value stops one glyph from
                // erasing another.
                target = std::max(target, glyph.coverage[static_cast<std::size_t>(y * glyph.width + x)]);
            }
        }
        pen += glyph.advance;
    }
    return line;
}

// The sum is not raised to 1 as in StampLine, so empty text measures 0.
std::int32_t MeasureStampLine(std::string_view text, std::int32_t pixel_height, StampFace face, bool monochrome) {
    std::int32_t width = 0;
    for (const char32_t c : Utf8ToUtf32(text)) {
        StampGlyph glyph;
        if (StampCharacter(c, pixel_height, face, monochrome, glyph)) width += glyph.advance;
    }
    return width;
}

std::span<const std::uint8_t> StampFontFile(StampFace face) {
    const platform::EmbeddedResource bytes =
        face == StampFace::Bold ? stamp_font_bold_resource() : stamp_font_regular_resource();
    return {bytes.data, bytes.size};
}
