/*
 * Makes Tahoma fonts with FreeType and hands them out as TextEngineFont. A rasteriser owns one
 * FreeType library and opens a face of its own for each font. The metrics are read once while the
 * font is made, whereas advances are loaded as texts are measured. Ownership runs from the
 * `measure` function to the face and on to the library, so a font works on after its rasteriser is
 * gone. Measuring changes the face and its advance table without a lock, so one font must not be
 * measured from two threads at once.
 */
#include "client/render/text_rasteriser.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <array>
#include <utility>

#include "platform/resource.h"

TAVRI_EMBEDDED_RESOURCE(tahoma_regular)
TAVRI_EMBEDDED_RESOURCE(tahoma_bold)

namespace {

// Advances of the first code points are kept per font: wrapping measures every prefix of a long line, which
// would otherwise load the same glyphs again and again. Rarer characters are loaded each time, so that no text
// can make the table grow.
constexpr char32_t kCachedAdvances = 0x800;

// Stays null when FreeType cannot start, which MakeTahomaFont tests. Copying is barred because two
// owners would release the same library.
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

struct FreeTypeFace {
    std::shared_ptr<FreeTypeLibrary> library;  // outlives the face
    FT_Face face = nullptr;
    // -1 marks an advance not loaded yet; 0 is a valid stored value.
    std::array<std::int32_t, kCachedAdvances> advances;

    explicit FreeTypeFace(std::shared_ptr<FreeTypeLibrary> owner) : library(std::move(owner)) { advances.fill(-1); }
    ~FreeTypeFace() {
        if (face != nullptr) FT_Done_Face(face);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;
};

std::int32_t LoadAdvance(FT_Face face, char32_t code_point) {
    if (FT_Load_Glyph(face, FT_Get_Char_Index(face, code_point), FT_LOAD_TARGET_MONO) != 0) return 0;
    return static_cast<std::int32_t>((face->glyph->advance.x + 32) >> 6);
}

std::int32_t Advance(FreeTypeFace& font, char32_t code_point) {
    if (code_point >= kCachedAdvances) return LoadAdvance(font.face, code_point);
    std::int32_t& cached = font.advances[code_point];
    if (cached < 0) cached = LoadAdvance(font.face, code_point);
    return cached;
}

// Rows of the capital H as a monochrome bitmap; -1 when the glyph cannot be rendered.
std::int32_t CapitalHeight(FT_Face face) {
    if (FT_Load_Char(face, 'H', FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return -1;
    return static_cast<std::int32_t>(face->glyph->bitmap.rows);
}

std::int32_t ScaleFontUnits(long units, std::int32_t pixels_per_em, FT_UShort units_per_em) {
    // Multiplies before dividing to keep the fraction, and half the divisor rounds to the nearest:
    // 1700 units at 12 pixels and 2048 units per em give 21424 / 2048, so 10.
    return static_cast<std::int32_t>((units * pixels_per_em + units_per_em / 2) / units_per_em);
}

// The Windows ascent and descent of the OS/2 table give the text box GDI reports; FreeType's own metrics stand
// in when the table is missing.
void ReadBoxMetrics(FT_Face face, std::int32_t pixels_per_em, TextEngineFont& font) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    if (os2 != nullptr && face->units_per_EM != 0) {
        font.ascent = ScaleFontUnits(os2->usWinAscent, pixels_per_em, face->units_per_EM);
        font.height = font.ascent + ScaleFontUnits(os2->usWinDescent, pixels_per_em, face->units_per_EM);
        return;
    }
    const FT_Size_Metrics& metrics = face->size->metrics;
    // Both values are rounded up to whole pixels: 592 (9.25 pixels) gives 10. The descender is
    // negative below the baseline, hence the sign change.
    font.ascent = static_cast<std::int32_t>((metrics.ascender + 63) >> 6);
    font.height = font.ascent + static_cast<std::int32_t>((-metrics.descender + 63) >> 6);
}

std::unique_ptr<TextEngineFont> MakeTahomaFont(const std::shared_ptr<FreeTypeLibrary>& library,
                                               std::int32_t character_height, bool regular) {
    if (library->library == nullptr || character_height < 1) return nullptr;
    const platform::EmbeddedResource bytes = regular ? tahoma_regular_resource() : tahoma_bold_resource();
    auto face = std::make_shared<FreeTypeFace>(library);
    // FreeType reads from these bytes for as long as the face lives and makes no copy, so they
    // must outlast each font.
    if (FT_New_Memory_Face(library->library, bytes.data, static_cast<FT_Long>(bytes.size), 0, &face->face) != 0) {
        face->face = nullptr;
        return nullptr;
    }
    // Must come before the metrics below, which depend on the size; a width of 0 means the same as
    // the height.
    if (FT_Set_Pixel_Sizes(face->face, 0, static_cast<FT_UInt>(character_height)) != 0) return nullptr;

    auto font = std::make_unique<TextEngineFont>();
    font->character_height = character_height;
    font->regular = regular;
    font->capital_h_height = CapitalHeight(face->face);
    ReadBoxMetrics(face->face, character_height, *font);
    // Captures the shared pointer by value: this is what keeps the face alive once this function
    // returns.
    font->measure = [face](std::u32string_view text) {
        std::int32_t width = 0;
        for (const char32_t code_point : text) width += Advance(*face, code_point);
        return width;
    };
    return font;
}

TextRasteriser& TestRasteriser() {
    static TextRasteriser rasteriser;
    return rasteriser;
}

}  // namespace

// A FreeType that fails to start is not reported here; each later request for a font returns null
// instead.
TextRasteriser MakeTahomaRasteriser() {
    auto library = std::make_shared<FreeTypeLibrary>();
    return [library](std::int32_t character_height, bool regular) {
        return MakeTahomaFont(library, character_height, regular);
    };
}

// The reference may be to the test slot, which SetTextRasteriserForTest overwrites, so ask again
// after a replacement instead of keeping it.
const TextRasteriser& GetTextRasteriser() {
    static const TextRasteriser tahoma = MakeTahomaRasteriser();
    const TextRasteriser& replaced = TestRasteriser();
    return replaced ? replaced : tahoma;
}

void SetTextRasteriserForTest(TextRasteriser rasteriser) {
    TestRasteriser() = std::move(rasteriser);
}
