#include "common/widgets/widget_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <unordered_map>

#include "common/utf8.h"

TAVRI_EMBEDDED_RESOURCE(widget_font_regular)

namespace widgets {

// A glyph as the font keeps it (a field's type of FontState, which the header names, so not of an anonymous
// namespace).
struct Glyph {
    SDL_Texture* texture = nullptr;  // null for glyphs without pixels (space)
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
    int advance = 0;
};

struct FontState {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::unordered_map<char32_t, Glyph> glyphs;

    ~FontState() {
        for (auto& [code, glyph] : glyphs) {
            if (glyph.texture) SDL_DestroyTexture(glyph.texture);
        }
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
};

void FontStateDeleter::operator()(FontState* state) const {
    delete state;
}

platform::EmbeddedResource RegularFontBytes() {
    return widget_font_regular_resource();
}

bool LoadFont(SDL_Renderer* renderer, platform::EmbeddedResource bytes, int pixel_height, Font& font,
              std::string& error) {
    std::unique_ptr<FontState, FontStateDeleter> state(new FontState);
    if (FT_Init_FreeType(&state->library) != 0) {
        error = "FreeType cannot start";
        return false;
    }
    if (bytes.Empty() ||
        FT_New_Memory_Face(state->library, bytes.data, static_cast<FT_Long>(bytes.size), 0, &state->face) != 0) {
        error = "font cannot be read";
        return false;
    }
    if (FT_Set_Pixel_Sizes(state->face, 0, static_cast<FT_UInt>(pixel_height)) != 0) {
        error = "font has no such size";
        return false;
    }
    const FT_Size_Metrics& metrics = state->face->size->metrics;
    font.renderer = renderer;
    font.pixel_height = pixel_height;
    font.ascent = static_cast<int>((metrics.ascender + 63) >> 6);
    font.line_height = static_cast<int>((metrics.height + 63) >> 6);
    font.state = std::move(state);
    return true;
}

namespace {

const Glyph& GlyphOf(Font& font, char32_t code) {
    auto& glyphs = font.state->glyphs;
    auto found = glyphs.find(code);
    if (found != glyphs.end()) return found->second;

    Glyph glyph;
    FT_Face face = font.state->face;
    FT_UInt index = FT_Get_Char_Index(face, code);
    if (index == 0 && code != 0xFFFD) return GlyphOf(font, 0xFFFD);
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = face->glyph;
        const FT_Bitmap& bitmap = slot->bitmap;
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        glyph.width = static_cast<int>(bitmap.width);
        glyph.height = static_cast<int>(bitmap.rows);
        if (glyph.width > 0 && glyph.height > 0 && font.renderer) {
            std::vector<std::uint32_t> pixels(static_cast<std::size_t>(glyph.width) * glyph.height);
            for (int row = 0; row < glyph.height; ++row) {
                const unsigned char* source = bitmap.buffer + static_cast<std::ptrdiff_t>(row) * bitmap.pitch;
                for (int column = 0; column < glyph.width; ++column) {
                    pixels[static_cast<std::size_t>(row) * glyph.width + column] =
                        (std::uint32_t{source[column]} << 24) | 0x00FFFFFFu;
                }
            }
            glyph.texture = SDL_CreateTexture(font.renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                              glyph.width, glyph.height);
            if (glyph.texture) {
                SDL_UpdateTexture(glyph.texture, nullptr, pixels.data(), glyph.width * 4);
                SDL_SetTextureBlendMode(glyph.texture, SDL_BLENDMODE_BLEND);
            }
        }
    }
    return glyphs.emplace(code, glyph).first->second;
}

int Kerning(Font& font, char32_t previous, char32_t code) {
    FT_Face face = font.state->face;
    if (previous == 0 || !FT_HAS_KERNING(face)) return 0;
    FT_Vector delta{};
    FT_Get_Kerning(face, FT_Get_Char_Index(face, previous), FT_Get_Char_Index(face, code), FT_KERNING_DEFAULT, &delta);
    return static_cast<int>(delta.x >> 6);
}

int MeasureCodePoints(Font& font, std::u32string_view codes) {
    int width = 0;
    char32_t previous = 0;
    for (char32_t code : codes) {
        width += Kerning(font, previous, code) + GlyphOf(font, code).advance;
        previous = code;
    }
    return width;
}

}  // namespace

int MeasureText(Font& font, std::string_view text) {
    if (!font.state) return 0;
    return MeasureCodePoints(font, Utf8ToUtf32(text));
}

void DrawText(Font& font, std::string_view text, int x, int y, Color color) {
    if (!font.state || !font.renderer) return;
    int pen = x;
    int baseline = y + font.ascent;
    char32_t previous = 0;
    for (char32_t code : Utf8ToUtf32(text)) {
        pen += Kerning(font, previous, code);
        const Glyph& glyph = GlyphOf(font, code);
        if (glyph.texture) {
            SDL_SetTextureColorMod(glyph.texture, color.r, color.g, color.b);
            SDL_SetTextureAlphaMod(glyph.texture, color.a);
            SDL_Rect target{pen + glyph.left, baseline - glyph.top, glyph.width, glyph.height};
            SDL_RenderCopy(font.renderer, glyph.texture, nullptr, &target);
        }
        pen += glyph.advance;
        previous = code;
    }
}

std::vector<std::string> WrapText(Font& font, std::string_view text, int max_width) {
    std::vector<std::string> lines;
    std::u32string all = Utf8ToUtf32(text);
    std::size_t start = 0;
    while (start <= all.size()) {
        std::size_t end = all.find(U'\n', start);
        if (end == std::u32string::npos) end = all.size();
        std::u32string paragraph = all.substr(start, end - start);
        if (!paragraph.empty() && paragraph.back() == U'\r') paragraph.pop_back();

        std::u32string line;
        std::size_t i = 0;
        auto flush = [&] {
            std::string utf8;
            for (char32_t c : line) AppendUtf8(utf8, c);
            lines.push_back(std::move(utf8));
            line.clear();
        };
        do {
            std::size_t word_end = paragraph.find(U' ', i);
            if (word_end == std::u32string::npos) word_end = paragraph.size();
            std::u32string word = paragraph.substr(i, word_end - i);
            std::u32string candidate = line.empty() ? word : line + U' ' + word;
            if (line.empty() || MeasureCodePoints(font, candidate) <= max_width) {
                line = std::move(candidate);
            } else {
                flush();
                line = std::move(word);
            }
            // A word wider than the whole line is cut where it stops fitting.
            while (line.size() > 1 && MeasureCodePoints(font, line) > max_width) {
                std::size_t fit = line.size() - 1;
                while (fit > 1 && MeasureCodePoints(font, std::u32string_view(line).substr(0, fit)) > max_width) --fit;
                std::u32string rest = line.substr(fit);
                line.resize(fit);
                flush();
                line = std::move(rest);
            }
            i = word_end + 1;
        } while (i <= paragraph.size());
        flush();
        start = end + 1;
    }
    return lines;
}

}  // namespace widgets
