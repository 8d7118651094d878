/*
 * Holds interface text back until the end of a frame's drawing and then draws it at output scale,
 * cut around the windows that cover it. Queueing stores a text with the clip then in force. The
 * flush starts from that clip, subtracts the occluders the text is not exempt from, and draws the
 * text once per remaining piece with the piece as clip rectangle. Queue and occluders are shared
 * through ui.glyph_cache, and the flush reads both without emptying them.
 */
#include "client/render/hd_text_pass.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <string>
#include <vector>

#include "client/render/text_draw.h"
#include "common/nearest.h"

namespace {

constexpr SDL_Rect kLogicalFrame{0, 0, 704, 480};

// Right and bottom are exclusive. 64 bits keep x + w from overflowing when a rectangle reaches
// towards the end of the int range.
struct Edges {
    std::int64_t left, top, right, bottom;
};

Edges EdgesOf(const SDL_Rect& rect) {
    return {rect.x, rect.y, std::int64_t{rect.x} + rect.w, std::int64_t{rect.y} + rect.h};
}

void KeepPiece(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom,
               std::vector<SDL_Rect>& pieces) {
    if (right <= left || bottom <= top) return;
    pieces.push_back({static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                      static_cast<int>(bottom - top)});
}

// Replaces a piece that the occluder overlaps by what is left of it above, below, left and right of the overlap;
// a piece it misses stays whole.
void CutPiece(const SDL_Rect& piece, const SDL_Rect& occluder, std::vector<SDL_Rect>& pieces) {
    const Edges p = EdgesOf(piece);
    const Edges r = EdgesOf(occluder);
    const Edges i{std::max(p.left, r.left), std::max(p.top, r.top), std::min(p.right, r.right),
                  std::min(p.bottom, r.bottom)};
    // Edges that merely touch give an empty overlap and count as a miss, as does an occluder
    // without area.
    if (i.right <= i.left || i.bottom <= i.top) {
        pieces.push_back(piece);
        return;
    }
    // The strips above and below take the full width, those at the sides just the overlap's rows,
    // so no pixel lands in two pieces and gets the text drawn twice. A 100x50 piece at (0, 0) with
    // a 30x20 occluder at (20, 10) leaves 100x10 at (0, 0), 100x20 at (0, 30), 20x20 at (0, 10)
    // and 50x20 at (50, 10).
    KeepPiece(p.left, p.top, p.right, i.top, pieces);
    KeepPiece(p.left, i.bottom, p.right, p.bottom, pieces);
    KeepPiece(p.left, i.top, i.left, i.bottom, pieces);
    KeepPiece(i.right, i.top, p.right, i.bottom, pieces);
}

bool SameRect(const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// While the market is open, text queued at or after a slot's first index is not cut by the
// occluder whose rectangle equals that slot's. Other occluders still cut it. The position is the
// index in the queue, so reordering the queue would break the exemption.
bool ExemptFromOccluder(const UiState& ui, std::size_t position, const SDL_Rect& occluder) {
    if (!ui.market_open) return false;
    for (const TextExemptionSlot* slot : {&ui.market_window_exemption, &ui.market_popup_exemption}) {
        if (position >= slot->first_queued_text && SameRect(occluder, slot->rect)) return true;
    }
    return false;
}

// Scales an edge, not a width, so that neighbouring pieces round their common edge alike and leave
// no gap. At scale 1.25 without offset, 3..5 and 5..9 become 4..6 and 6..11.
std::int64_t ScaleEdge(std::int64_t edge, float scale, float offset) {
    return Nearest(static_cast<double>(edge) * scale + offset);
}

}  // namespace

void QueueUiText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::int32_t y,
                 std::uint32_t colour, bool shadow, std::int32_t pixel_size, bool regular) {
    SDL_Rect clip = kLogicalFrame;
    if (renderer != nullptr && SDL_RenderIsClipEnabled(renderer) == SDL_TRUE) SDL_RenderGetClipRect(renderer, &clip);
    // The text is copied, since the view's characters need not live until the flush.
    ui.glyph_cache.queued_texts.push_back({std::string(text), x, y, colour, clip, pixel_size, regular, shadow});
}

void FlushQueuedUiText(UiState& ui, SDL_Renderer* renderer, float scale, float offset_x, float offset_y) {
    if (renderer == nullptr) return;
    // Kept between frames so that cutting allocates nothing once the lists have grown.
    static std::vector<SDL_Rect> pieces;
    static std::vector<SDL_Rect> cut;
    const GlyphFontCache& cache = ui.glyph_cache;
    for (std::size_t position = 0; position < cache.queued_texts.size(); ++position) {
        const QueuedUiText& queued = cache.queued_texts[position];
        if (queued.text.empty()) continue;
        pieces.assign(1, queued.clip);
        for (const SDL_Rect& occluder : cache.occluders) {
            if (ExemptFromOccluder(ui, position, occluder)) continue;
            cut.clear();
            for (const SDL_Rect& piece : pieces) CutPiece(piece, occluder, cut);
            pieces.swap(cut);
            if (pieces.empty()) break;
        }
        for (const SDL_Rect& piece : pieces) {
            const Edges edges = EdgesOf(piece);
            const std::int64_t left = ScaleEdge(edges.left, scale, offset_x);
            const std::int64_t top = ScaleEdge(edges.top, scale, offset_y);
            const std::int64_t width = ScaleEdge(edges.right, scale, offset_x) - left;
            const std::int64_t height = ScaleEdge(edges.bottom, scale, offset_y) - top;
            // A piece that scales to nothing would clip away the whole text.
            if (width <= 0 || height <= 0 || width > INT_MAX || height > INT_MAX) continue;
            const SDL_Rect clip{static_cast<int>(left), static_cast<int>(top), static_cast<int>(width),
                                static_cast<int>(height)};
            SDL_RenderSetClipRect(renderer, &clip);
            // The full text is drawn from the same origin for each piece; the clip alone decides
            // which part shows.
            DrawGdiText(ui, renderer, queued.text, queued.x, queued.y, queued.colour, scale, offset_x, offset_y,
                        queued.pixel_size, queued.regular, queued.shadow);
        }
    }
    // Clipping is switched off here, not put back to what the caller had set.
    SDL_RenderSetClipRect(renderer, nullptr);
}
