#include "client/render/text/hd_text_pass.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "client/render/text/text_draw.h"
#include "client/render/text/text_measure.h"
#include "common/nearest.h"

namespace {

constexpr SDL_Rect kLogicalFrame{0, 0, 704, 480};

// Rectangles as their four edges in 64 bits: cutting never overflows, whatever the rectangles hold.
struct Edges {
    std::int64_t left = 0, top = 0, right = 0, bottom = 0;
};

Edges EdgesOf(const SDL_Rect& rect) {
    return {rect.x, rect.y, std::int64_t{rect.x} + rect.w, std::int64_t{rect.y} + rect.h};
}

bool Overlap(const Edges& a, const Edges& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

void KeepPiece(const Edges& piece, std::vector<Edges>& pieces) {
    if (piece.right > piece.left && piece.bottom > piece.top) pieces.push_back(piece);
}

// Replaces a piece that the occluder overlaps by what is left of it above, below, left and right of the overlap;
// a piece it misses stays whole.
void CutPiece(const Edges& piece, const Edges& occluder, std::vector<Edges>& pieces) {
    if (!Overlap(piece, occluder)) {
        pieces.push_back(piece);
        return;
    }
    const Edges i{std::max(piece.left, occluder.left), std::max(piece.top, occluder.top),
                  std::min(piece.right, occluder.right), std::min(piece.bottom, occluder.bottom)};
    KeepPiece({piece.left, piece.top, piece.right, i.top}, pieces);
    KeepPiece({piece.left, i.bottom, piece.right, piece.bottom}, pieces);
    KeepPiece({piece.left, i.top, i.left, i.bottom}, pieces);
    KeepPiece({i.right, i.top, piece.right, i.bottom}, pieces);
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool ExemptFromOccluder(const UiState& ui, std::size_t position, const SDL_Rect& occluder) {
    if (!ui.market_open) return false;
    for (const TextExemptionSlot* slot : {&ui.market_window_exemption, &ui.market_popup_exemption}) {
        if (position >= slot->first_queued_text && SameRect(occluder, slot->rect)) return true;
    }
    return false;
}

std::int64_t ScaleEdge(std::int64_t edge, float scale, float offset) {
    return Nearest(static_cast<double>(edge) * scale + offset);
}

// A logical rectangle whose edges, scaled as the pieces' edges are, lie around the window rectangle `ink`. Cutting
// starts from the text's clip inside it: the pieces then stay few, and since their extra edges fall outside the
// text's pixels, the text comes out exactly as from the whole clip. False for scales where that is not sure.
bool LogicalCover(const Edges& ink, float scale, float offset_x, float offset_y, Edges& cover) {
    if (!(scale >= 1.0f / 64 && scale <= 64.0f) || !std::isfinite(offset_x) || !std::isfinite(offset_y)) {
        return false;
    }
    const auto edge = [scale](std::int64_t window, float offset, int step, std::int64_t& logical) {
        const double estimate = (static_cast<double>(window) - offset) / scale;
        if (!(std::abs(estimate) < 1e8)) return false;
        logical = static_cast<std::int64_t>(step < 0 ? std::floor(estimate) : std::ceil(estimate));
        for (int tries = 0;
             step < 0 ? ScaleEdge(logical, scale, offset) > window : ScaleEdge(logical, scale, offset) < window;
             ++tries) {
            if (tries == 4) return false;
            logical += step;
        }
        return true;
    };
    return edge(ink.left, offset_x, -1, cover.left) && edge(ink.top, offset_y, -1, cover.top) &&
           edge(ink.right, offset_x, 1, cover.right) && edge(ink.bottom, offset_y, 1, cover.bottom);
}

// What is left of the part `start` of a text's clip after every occluder that applies to the text has cut it.
void CutClip(const UiState& ui, std::size_t position, const Edges& start, const std::vector<Edges>& occluders,
             std::vector<Edges>& pieces, std::vector<Edges>& cut) {
    pieces.clear();
    KeepPiece(start, pieces);
    for (std::size_t index = 0; index < occluders.size() && !pieces.empty(); ++index) {
        // Cutting only shrinks: an occluder outside the start cuts none of its pieces.
        const Edges& occluder = occluders[index];
        if (!Overlap(start, occluder) || ExemptFromOccluder(ui, position, ui.glyph_cache.occluders[index])) continue;
        cut.clear();
        for (const Edges& piece : pieces) CutPiece(piece, occluder, cut);
        pieces.swap(cut);
    }
}

}  // namespace

void QueueUiText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                 std::uint32_t colour, bool shadow, std::int32_t pixel_size, bool regular) {
    SDL_Rect clip = kLogicalFrame;
    if (renderer != nullptr && SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) SDL_RenderGetClipRect(renderer, &clip);
    ui.glyph_cache.queued_texts.push_back({std::string(text), x, y, colour, clip, pixel_size, regular, shadow});
}

void FlushQueuedUiText(UiState& ui, SDL_Renderer* renderer, float scale, float offset_x, float offset_y) {
    if (renderer == nullptr) return;
    // Kept between frames so that cutting allocates nothing once the lists have grown.
    static std::vector<Edges> occluders;
    static std::vector<Edges> pieces;
    static std::vector<Edges> cut;
    const GlyphFontCache& cache = ui.glyph_cache;
    occluders.clear();
    for (const SDL_Rect& occluder : cache.occluders) occluders.push_back(EdgesOf(occluder));

    for (std::size_t position = 0; position < cache.queued_texts.size(); ++position) {
        const QueuedUiText& queued = cache.queued_texts[position];
        const RenderedText* rendered =
            GetRenderedText(ui, renderer, queued.text, ScaledTextSize(queued.pixel_size, scale), queued.regular);
        if (rendered == nullptr) continue;
        const GdiTextPlace place = PlaceGdiText(*rendered, queued.x, queued.y, scale, offset_x, offset_y);
        const int shadow = queued.shadow ? 1 : 0;
        const Edges ink{place.left, place.top, place.left + place.width + shadow, place.top + place.height + shadow};

        Edges start = EdgesOf(queued.clip);
        if (Edges cover; LogicalCover(ink, scale, offset_x, offset_y, cover)) {
            start = {std::max(start.left, cover.left), std::max(start.top, cover.top),
                     std::min(start.right, cover.right), std::min(start.bottom, cover.bottom)};
        }
        CutClip(ui, position, start, occluders, pieces, cut);
        for (const Edges& piece : pieces) {
            const Edges window{ScaleEdge(piece.left, scale, offset_x), ScaleEdge(piece.top, scale, offset_y),
                               ScaleEdge(piece.right, scale, offset_x), ScaleEdge(piece.bottom, scale, offset_y)};
            // A piece that scales to nothing, or away from the text, would draw nothing.
            if (!Overlap(window, ink) || window.right - window.left > INT_MAX || window.bottom - window.top > INT_MAX) {
                continue;
            }
            const SDL_Rect clip{static_cast<int>(window.left), static_cast<int>(window.top),
                                static_cast<int>(window.right - window.left),
                                static_cast<int>(window.bottom - window.top)};
            SDL_RenderSetClipRect(renderer, &clip);
            DrawRenderedText(renderer, *rendered, place, queued.colour, queued.shadow);
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

void DrawUiText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                std::uint32_t colour, bool shadow, std::int32_t pixel_size, bool regular) {
    if (ui.glyph_cache.hd_text_pass) {
        QueueUiText(ui, renderer, text, x, y, colour, shadow, pixel_size, regular);
        return;
    }
    DrawGdiText(ui, renderer, text, x, y, colour, 1.0f, 0.0f, 0.0f, pixel_size, regular, shadow);
}
