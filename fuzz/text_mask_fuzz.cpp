// Hands arbitrary bytes, as a server's chat line or name may be, to the Tahoma text engine: the first byte picks
// the size and weight, the rest is the text. Rendering must stay inside its mask (AddressSanitizer watches), the
// mask must be as wide as the text measured plus one and hold only clear and opaque white pixels, and drawing
// through the bounded cache must hold up however many texts arrive.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "client/render/text/text_draw.h"
#include "client/render/text/text_measure.h"
#include "common/utf8.h"

namespace {

struct Engine {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 96, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    UiState ui;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Engine* engine = new Engine;  // fonts and masks live across inputs, as in a session
    if (size == 0) return 0;
    const std::int32_t pixel_size = 6 + (data[0] & 0x1F);
    const bool regular = (data[0] & 0x80) == 0;
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

    const FontHandle font = GetTahomaFont(engine->ui, pixel_size, regular);
    if (font == nullptr) __builtin_trap();
    ArgbImage mask;
    if (RenderTextMask(*font, text, kMaxTextMaskSide, mask)) {
        const std::int64_t extent = font->measure(Utf8ToUtf32(text));
        if (mask.width != extent + 1 || mask.height != static_cast<std::uint32_t>(font->height + 1)) __builtin_trap();
        for (const std::uint32_t pixel : mask.pixels) {
            if (pixel != 0 && pixel != 0xFFFFFFFFu) __builtin_trap();
        }
    } else if (!text.empty() && font->measure(Utf8ToUtf32(text)) + 1 <= kMaxTextMaskSide) {
        __builtin_trap();
    }
    DrawGdiText(engine->ui, engine->renderer, text, 2, 2, 0xFFFFFFFFu, 1.0f, 0.0f, 0.0f, pixel_size, regular, true);
    if (engine->ui.glyph_cache.rendered_texts.size() > kRenderedTextCacheLimit) __builtin_trap();
    return 0;
}
