#include "client/render/text/text_rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

#include "platform/resource.h"

TAVRI_EMBEDDED_RESOURCE(tahoma_regular)
TAVRI_EMBEDDED_RESOURCE(tahoma_bold)

namespace {

// The glyphs of the first code points are looked up once per font; any other code point asks the font's character
// map each time (a search, no glyph loaded).
constexpr char32_t kCachedGlyphIndices = 0x800;
constexpr FT_UInt kUnknownGlyph = ~FT_UInt{0};

struct FreeTypeLibrary {
    FT_Library library = nullptr;
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&library) != 0) library = nullptr;
    }
    ~FreeTypeLibrary() {
        if (library != nullptr) FT_Done_FreeType(library);
    }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;
};

// A glyph as drawn: its lit pixels, one byte each, and where they stand from the pen on the baseline.
struct GlyphBits {
    std::int32_t left = 0;  // from the pen to the first column
    std::int32_t top = 0;   // from the baseline up to the first row
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::vector<std::uint8_t> lit;  // width x rows, 1 where the glyph is drawn
};

struct FreeTypeFace {
    std::shared_ptr<FreeTypeLibrary> library;  // outlives the face
    FT_Face face = nullptr;
    std::array<FT_UInt, kCachedGlyphIndices> glyph_indices;  // kUnknownGlyph until looked up
    // Per glyph of the font, so that the font and not a text bounds them: the advances, loaded on first use (a
    // server's texts of rare characters must not load a glyph per character and measurement), and the drawn
    // glyphs, made on first use (a text is drawn once per size, but the letters of a chat repeat in every new line).
    std::vector<std::int32_t> advances;  // -1 until loaded
    std::vector<std::unique_ptr<GlyphBits>> glyphs;

    explicit FreeTypeFace(std::shared_ptr<FreeTypeLibrary> owner) : library(std::move(owner)) {
        glyph_indices.fill(kUnknownGlyph);
    }
    ~FreeTypeFace() {
        if (face != nullptr) FT_Done_Face(face);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
};

FT_UInt GlyphIndex(FreeTypeFace& font, char32_t code_point) {
    if (code_point >= kCachedGlyphIndices) return FT_Get_Char_Index(font.face, code_point);
    FT_UInt& cached = font.glyph_indices[code_point];
    if (cached == kUnknownGlyph) cached = FT_Get_Char_Index(font.face, code_point);
    return cached;
}

std::int32_t LoadAdvance(FT_Face face, FT_UInt glyph) {
    if (FT_Load_Glyph(face, glyph, FT_LOAD_TARGET_MONO) != 0) return 0;
    return static_cast<std::int32_t>((face->glyph->advance.x + 32) >> 6);
}

std::int32_t Advance(FreeTypeFace& font, char32_t code_point) {
    const FT_UInt glyph = GlyphIndex(font, code_point);
    if (glyph >= font.advances.size()) return LoadAdvance(font.face, glyph);
    std::int32_t& cached = font.advances[glyph];
    if (cached < 0) cached = LoadAdvance(font.face, glyph);
    return cached;
}

// What the monochrome renderer (or the font's own 1-bit strike at this size) makes of the glyph; empty when the
// glyph cannot be loaded or is not a bitmap of a kind text is drawn from.
GlyphBits LoadGlyphBits(FT_Face face, FT_UInt glyph) {
    GlyphBits bits;
    if (FT_Load_Glyph(face, glyph, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return bits;
    const FT_GlyphSlot slot = face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
    if ((!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) || bitmap.buffer == nullptr || bitmap.width == 0 ||
        bitmap.rows == 0) {
        return bits;
    }
    bits.left = slot->bitmap_left;
    bits.top = slot->bitmap_top;
    bits.width = static_cast<std::int32_t>(bitmap.width);
    bits.rows = static_cast<std::int32_t>(bitmap.rows);
    bits.lit.assign(std::size_t{bitmap.width} * bitmap.rows, 0);
    const std::ptrdiff_t pitch = bitmap.pitch;
    for (std::int32_t row = 0; row < bits.rows; ++row) {
        // A negative pitch stores the rows bottom-up from the buffer's start.
        const std::ptrdiff_t from = pitch >= 0 ? row * pitch : (bits.rows - 1 - row) * -pitch;
        const unsigned char* source = bitmap.buffer + from;
        std::uint8_t* target = bits.lit.data() + static_cast<std::size_t>(row) * bitmap.width;
        for (std::int32_t column = 0; column < bits.width; ++column) {
            const bool lit = mono ? ((source[column >> 3] >> (7 - (column & 7))) & 1) != 0 : source[column] >= 128;
            target[column] = lit ? 1 : 0;
        }
    }
    return bits;
}

const GlyphBits& Glyph(FreeTypeFace& font, char32_t code_point, GlyphBits& uncached) {
    const FT_UInt glyph = GlyphIndex(font, code_point);
    if (glyph >= font.glyphs.size()) return uncached = LoadGlyphBits(font.face, glyph);
    std::unique_ptr<GlyphBits>& cached = font.glyphs[glyph];
    if (!cached) cached = std::make_unique<GlyphBits>(LoadGlyphBits(font.face, glyph));
    return *cached;
}

void PutGlyph(const GlyphBits& glyph, std::int64_t pen, std::int64_t baseline, const TextCanvas& canvas) {
    const std::int64_t left = pen + glyph.left;
    const std::int64_t top = baseline - glyph.top;
    for (std::int32_t row = 0; row < glyph.rows; ++row) {
        const std::int64_t y = top + row;
        if (y < 0 || y >= canvas.height) continue;
        const std::uint8_t* lit =
            glyph.lit.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(glyph.width);
        std::uint32_t* line = canvas.pixels + y * canvas.width;
        for (std::int32_t column = 0; column < glyph.width; ++column) {
            const std::int64_t x = left + column;
            if (lit[column] != 0 && x >= 0 && x < canvas.width) line[x] = kTextInk;
        }
    }
}

void DrawGlyphs(FreeTypeFace& font, std::int32_t ascent, std::u32string_view text, std::int32_t left, std::int32_t top,
                const TextCanvas& canvas) {
    if (canvas.pixels == nullptr || canvas.width <= 0 || canvas.height <= 0) return;
    std::int64_t pen = left;
    const std::int64_t baseline = std::int64_t{top} + ascent;
    GlyphBits uncached;
    for (const char32_t code_point : text) {
        PutGlyph(Glyph(font, code_point, uncached), pen, baseline, canvas);
        pen += Advance(font, code_point);
    }
}

// Rows of the capital H as a monochrome bitmap; -1 when the glyph cannot be rendered.
std::int32_t CapitalHeight(FT_Face face) {
    if (FT_Load_Char(face, 'H', FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return -1;
    return static_cast<std::int32_t>(face->glyph->bitmap.rows);
}

std::int32_t ScaleFontUnits(long units, std::int32_t pixels_per_em, FT_UShort units_per_em) {
    return static_cast<std::int32_t>((units * pixels_per_em + units_per_em / 2) / units_per_em);
}

std::uint16_t ReadU16(const std::vector<FT_Byte>& table, std::size_t at) {
    return static_cast<std::uint16_t>(table[at] << 8 | table[at + 1]);
}

// The font's VDMX record for this size: the rows a text box reaches above and below the baseline as Windows lays
// it out. Only the first ratio group that takes a square pixel is consulted, as the table's format asks; false
// without a table, a matching group or a record for the size, or when the table is cut short.
bool ReadVdmxRecord(FT_Face face, std::int32_t pixels_per_em, std::int32_t& ascent, std::int32_t& descent) {
    FT_ULong length = 0;
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('V', 'D', 'M', 'X'), 0, nullptr, &length) != 0 || length < 6) {
        return false;
    }
    std::vector<FT_Byte> table(length);
    if (FT_Load_Sfnt_Table(face, FT_MAKE_TAG('V', 'D', 'M', 'X'), 0, table.data(), &length) != 0) return false;
    const std::size_t ratio_count = ReadU16(table, 4);
    const std::size_t offsets = 6 + 4 * ratio_count;
    if (offsets + 2 * ratio_count > table.size()) return false;
    for (std::size_t index = 0; index < ratio_count; ++index) {
        const FT_Byte x_ratio = table[6 + 4 * index + 1];
        const FT_Byte y_start = table[6 + 4 * index + 2];
        const FT_Byte y_end = table[6 + 4 * index + 3];
        const bool any_ratio = x_ratio == 0 && y_start == 0 && y_end == 0;
        if (!any_ratio && !(y_start <= x_ratio && x_ratio <= y_end)) continue;

        const std::size_t group = ReadU16(table, offsets + 2 * index);
        if (group + 4 > table.size()) return false;
        const std::size_t record_count = ReadU16(table, group);
        for (std::size_t record = 0; record < record_count; ++record) {
            const std::size_t at = group + 4 + 6 * record;
            if (at + 6 > table.size()) return false;
            if (ReadU16(table, at) != pixels_per_em) continue;
            ascent = static_cast<std::int16_t>(ReadU16(table, at + 2));
            descent = -static_cast<std::int16_t>(ReadU16(table, at + 4));
            return true;
        }
        return false;
    }
    return false;
}

// The text box GDI reports: from the VDMX record for the size, else from the Windows ascent and descent of the
// OS/2 table; FreeType's own metrics stand in when both are missing.
void ReadBoxMetrics(FT_Face face, std::int32_t pixels_per_em, TextEngineFont& font) {
    std::int32_t ascent = 0;
    std::int32_t descent = 0;
    if (ReadVdmxRecord(face, pixels_per_em, ascent, descent)) {
        font.ascent = ascent;
        font.height = ascent + descent;
        return;
    }
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && face->units_per_EM != 0) {
        font.ascent = ScaleFontUnits(os2->usWinAscent, pixels_per_em, face->units_per_EM);
        font.height = font.ascent + ScaleFontUnits(os2->usWinDescent, pixels_per_em, face->units_per_EM);
        return;
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    font.ascent = static_cast<std::int32_t>((metrics.ascender + 63) >> 6);
    font.height = font.ascent + static_cast<std::int32_t>((-metrics.descender + 63) >> 6);
}

std::unique_ptr<TextEngineFont> MakeTahomaFont(const std::shared_ptr<FreeTypeLibrary>& library,
                                               std::int32_t character_height, bool regular) {
    if (library->library == nullptr || character_height < 1) return nullptr;
    const platform::EmbeddedResource bytes = regular ? tahoma_regular_resource() : tahoma_bold_resource();
    auto face = std::make_shared<FreeTypeFace>(library);
    if (FT_New_Memory_Face(library->library, bytes.data, static_cast<FT_Long>(bytes.size), 0, &face->face) != 0) {
        face->face = nullptr;
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(character_height)) != 0) return nullptr;
    const auto glyph_count = static_cast<std::size_t>(std::max<FT_Long>(face->face->num_glyphs, 0));
    face->advances.assign(glyph_count, -1);
    face->glyphs.resize(glyph_count);

    auto font = std::make_unique<TextEngineFont>();
    font->character_height = character_height;
    font->regular = regular;
    font->capital_h_height = CapitalHeight(face->face);
    ReadBoxMetrics(face->face, character_height, *font);
    font->measure = [face](std::u32string_view text) {
        std::int32_t width = 0;
        for (const char32_t code_point : text) width += Advance(*face, code_point);
        return width;
    };
    font->draw = [face, ascent = font->ascent](std::u32string_view text, std::int32_t left, std::int32_t top,
                                               const TextCanvas& canvas) {
        DrawGlyphs(*face, ascent, text, left, top, canvas);
    };
    return font;
}

TextRasteriser& TestRasteriser() {
    static TextRasteriser rasteriser;
    return rasteriser;
}

}  // namespace

TextRasteriser MakeTahomaRasteriser() {
    auto library = std::make_shared<FreeTypeLibrary>();
    return [library](std::int32_t character_height, bool regular) {
        return MakeTahomaFont(library, character_height, regular);
    };
}

const TextRasteriser& GetTextRasteriser() {
    static const TextRasteriser tahoma = MakeTahomaRasteriser();
    const TextRasteriser& replaced = TestRasteriser();
    return replaced ? replaced : tahoma;
}

void SetTextRasteriserForTest(TextRasteriser rasteriser) {
    TestRasteriser() = std::move(rasteriser);
}
