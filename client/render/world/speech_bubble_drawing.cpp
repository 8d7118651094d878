/*
 * Lays out and draws the speech bubbles over the map view, and a separate box of information
 * lines. For each bubble the text is wrapped and measured, then a place is searched that meets
 * neither a health bar nor a bubble placed before it: above the speaker, below, stacked further
 * away, and last from the top of the view down. Earlier bubbles in the list therefore get the
 * better places. The rectangles taken are left in bubble_layout, which DrawNameTags reads to leave
 * out covered names.
 */
#include "client/render/world/speech_bubble_drawing.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/restore_clip_rect.h"
#include "client/render/world/health_bars.h"
#include "client/render/world/scene_geometry.h"
#include "client/session/world/entity_model.h"
#include "client/ui/overlays/speech_bubbles.h"
#include "client/ui/state/control_options.h"
#include "client/ui/state/map_view_area.h"
#include "client/ui/state/ui_state_accessors.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

constexpr std::uint8_t kShoutKind = 1;
constexpr SDL_Color kBubbleFill{0, 0, 0, 150};
constexpr SDL_Color kInfoFill{0, 0, 0, 190};
constexpr SDL_Color kInfoOutline{208, 160, 72, 230};
constexpr std::uint32_t kInfoTitleColour = 0xFF80E8FFu;  // (255, 232, 128)
constexpr std::uint32_t kInfoLineColour = 0xFFE0F0F0u;   // (240, 240, 224)

// Room kept above and beside the speaker: the preferred top lies this far above its anchor, name tags add more.
constexpr std::int32_t kAboveSpeaker = 44;
constexpr std::int32_t kScriptLift = 12;
constexpr std::int32_t kNameTagLift = 27;
constexpr std::int32_t kBelowSpeaker = 7;
// Wide enough for the tail's limits in DrawBubble: at 28 the tail may stand from 6 to 21 inside
// the box.
constexpr std::int32_t kMinBoxWidth = 28;
// Three places below the speaker and three above, tried in turn.
constexpr int kStackedPlaces = 6;

SDL_Color KindColour(std::uint8_t kind) {
    if (kind == kShoutKind) return {255, 239, 32, 255};
    if (kind == kScriptMessageBubble) return {64, 128, 255, 255};
    return {255, 255, 255, 255};
}

std::uint32_t PackBubbleColour(const SDL_Color& c) {
    // Red goes into the lowest byte, the order the text drawing colours here use: (255, 239, 32,
    // 255) becomes 0xFF20EFFF.
    return std::uint32_t{c.r} | std::uint32_t{c.g} << 8 | std::uint32_t{c.b} << 16 | std::uint32_t{c.a} << 24;
}

bool IsBlank(char byte) {
    // A line feed is missing on purpose of the wrapping: WrapBubbleText splits at it first, so it
    // does not reach this test.
    return byte == ' ' || byte == '\t' || byte == '\r' || byte == '\v' || byte == '\f';
}

// Widths add up byte by byte in the bitmap font, so lines are measured as they grow instead of again and again.
struct LineWrapper {
    const UiState& ui;
    std::int64_t limit;
    std::int64_t blank;
    std::vector<std::string>& lines;
    std::string line;
    std::int64_t line_width = 0;

    std::int64_t Width(char byte) const { return MeasureBitmapText(ui, std::string_view(&byte, 1)); }

    // A moved-from string has no guaranteed content, so it is cleared before the next line grows
    // in it.
    void Finish() {
        lines.push_back(std::move(line));
        line.clear();
        line_width = 0;
    }

    // A word joins the current line, starts a new one, or is split when it is wider than a whole
    // line. With a limit of 100, a blank of 4 and 60 already used, a word of 30 joins at 94, while
    // one of 40 would reach 104 and starts a new line.
    void Add(std::string_view word) {
        const std::int64_t word_width = MeasureBitmapText(ui, word);
        const std::int64_t joined = line.empty() ? word_width : line_width + blank + word_width;
        if (joined <= limit) {
            if (!line.empty()) line += ' ';
            line += word;
            line_width = joined;
            return;
        }
        if (word_width <= limit) {
            if (!line.empty()) Finish();
            line.assign(word);
            line_width = word_width;
            return;
        }
        std::size_t at = 0;
        // An overlong word first fills what is left of the current line. If not even its first
        // byte fits behind the blank, the line ends without a trailing blank.
        if (!line.empty()) {
            std::int64_t width = line_width + blank;
            while (at < word.size() && width + Width(word[at]) <= limit) width += Width(word[at++]);
            if (at > 0) {
                line += ' ';
                line += word.substr(0, at);
            }
            Finish();
        }
        while (at < word.size()) {
            // Each piece takes at least one byte, even one wider than the limit; otherwise the
            // loop would not advance.
            std::size_t end = at + 1;
            std::int64_t width = Width(word[at]);
            while (end < word.size() && width + Width(word[end]) <= limit) width += Width(word[end++]);
            line.assign(word.substr(at, end - at));
            line_width = width;
            at = end;
            // The last piece stays in the open line, so the next word can still join it.
            if (at < word.size()) Finish();
        }
    }
};

// The rectangles a bubble's test rectangle may meet, cut down to their rows: only those that share columns with
// the bubble can block it, so each candidate top is tested against a few row spans, and the scan jumps past them.
struct BlockedRows {
    std::int32_t left = 0;  // columns [left, right) and height of the test rectangle
    std::int32_t right = 0;
    std::int32_t height = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> spans;  // [top, bottom) of the rectangles in the way

    void Add(const std::vector<SDL_Rect>& rects) {
        for (const SDL_Rect& r : rects) {
            // Overlap as SDL_HasIntersection sees it: empty rectangles meet nothing.
            if (r.w <= 0 || r.h <= 0 || std::max(left, r.x) >= std::min(right, r.x + r.w)) continue;
            spans.emplace_back(r.y, r.y + r.h);
        }
    }

    // The bottom of a span that the test rectangle with this top meets, or nothing.
    std::optional<std::int32_t> Blocker(std::int32_t y) const {
        // The test rectangle starts 2 px above the bubble's top: a top of 100 with height 36 tests
        // rows 98 to 133. Spans that merely touch it do not block.
        const std::int32_t top = y - 2, bottom = y - 2 + height;
        for (const auto& [from, to] : spans) {
            if (std::max(top, from) < std::min(bottom, to)) return to;
        }
        return std::nullopt;
    }
    bool IsFree(std::int32_t y) const { return !Blocker(y).has_value(); }
};

// At most `high`, and, when not above it, at least `low` (the high limit wins when they cross).
std::int32_t Limit(std::int32_t value, std::int32_t low, std::int32_t high) {
    if (value > high) return high;
    return std::max(value, low);
}

bool HasNameTag(const UiState& ui, std::uint32_t speaker) {
    // Goes by the options alone, so a name that shows only because the pointer rests on its
    // speaker gets no extra room.
    return IsCustomOptionOn(ui, IsNpcId(speaker) ? kShowNpcNames : kShowCharacterNames);
}

void Line(SDL_Renderer* renderer, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
    SDL_RenderDrawLine(renderer, x1, y1, x2, y2);
}

// The box, its edges with the tail towards the speaker at `tail_x`, and the text.
void DrawBubble(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& box, std::int32_t tail_x, bool tail_up,
                const std::vector<std::string>& lines, const SDL_Color& colour) {
    // The height passed in is that of the text; the frame adds its own rows, with the bottom edge
    // at text height + 3 and a downward tail reaching to + 5.
    const std::int32_t x = box.x, y = box.y, w = box.w, text_height = box.h;
    FillRect(renderer, {x + 2, y + 2, w - 4, text_height + 1}, kBubbleFill);
    SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    // Keeps the tail and the gap for it between the corners when the box was pushed aside at the
    // view's edge: for x 100, width 60 and a speaker at 90, the tail stands at 106.
    const std::int32_t tail = x + Limit(tail_x - x, 6, w - 7);
    const std::int32_t right = x + w - 4;
    const std::int32_t bottom = y + text_height + 3;
    // The edge facing the speaker is drawn in two parts, leaving a gap which the two slanted lines
    // of the tail close.
    if (tail_up) {
        Line(renderer, x + 3, y, tail - 3, y);
        Line(renderer, tail + 3, y, right, y);
        Line(renderer, tail - 2, y, tail, y - 2);
        Line(renderer, tail, y - 2, tail + 2, y);
    } else {
        Line(renderer, x + 3, y, right, y);
    }
    Line(renderer, x + 1, y + 2, x + 1, y + text_height + 1);
    Line(renderer, x + w - 2, y + 2, x + w - 2, y + text_height + 1);
    if (tail_up) {
        Line(renderer, x + 3, bottom, right, bottom);
    } else {
        Line(renderer, x + 3, bottom, tail - 3, bottom);
        Line(renderer, tail + 3, bottom, right, bottom);
    }
    // Single points set one pixel inwards join the edges and give the box rounded corners.
    const SDL_Point corners[] = {
        {x + 2, y + 1}, {x + w - 3, y + 1}, {x + 2, y + text_height + 2}, {x + w - 3, y + text_height + 2}};
    SDL_RenderDrawPoints(renderer, corners, 4);
    if (!tail_up) {
        Line(renderer, tail - 2, bottom, tail, y + text_height + 5);
        Line(renderer, tail, y + text_height + 5, tail + 2, bottom);
    }
    const std::uint32_t text_colour = PackBubbleColour(colour);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawBitmapText(ui, renderer, lines[i], x + 6, y + 1 + kBubbleLineHeight * static_cast<std::int32_t>(i),
                       text_colour, false);
    }
}

}  // namespace

// Splits the text at line feeds and hands its words to the wrapper one at a time; runs of blanks
// shrink to a single space.
std::vector<std::string> WrapBubbleText(const UiState& ui, std::string_view text, std::int32_t width) {
    std::vector<std::string> lines;
    LineWrapper wrapper{ui, width, MeasureBitmapText(ui, " "), lines, {}};
    std::size_t start = 0;
    while (true) {
        // Without a further line feed, find returns npos, and the minimum turns that into the end
        // of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        const std::size_t before = lines.size();
        std::size_t at = 0;
        while (true) {
            while (at < part.size() && IsBlank(part[at])) ++at;
            if (at == part.size()) break;
            std::size_t stop = at;
            while (stop < part.size() && !IsBlank(part[stop])) ++stop;
            wrapper.Add(part.substr(at, stop - at));
            at = stop;
        }
        // A part without words still yields an empty line, so blank lines survive: "a" followed by
        // a line feed gives two lines, and an empty text gives one.
        if (!wrapper.line.empty() || lines.size() == before) wrapper.Finish();
        if (end == text.size()) break;
        start = end + 1;
    }
    return lines;
}

std::vector<std::string> BubbleLines(const UiState& ui, std::string_view text, std::uint8_t kind,
                                     std::int32_t& widest) {
    // The byte limit is applied before wrapping, which bounds the work for a long message.
    std::vector<std::string> lines =
        WrapBubbleText(ui, text.substr(0, std::min(text.size(), kBubbleTextMaxBytes)),
                       kind == kScriptMessageBubble ? kScriptBubbleWrapWidth : kBubbleWrapWidth);
    // Measured over the lines before the surplus ones are dropped, so a dropped line can still
    // widen the bubble.
    widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, MeasureBitmapText(ui, line));
    if (lines.size() > kBubbleMaxLines) {
        lines.resize(kBubbleMaxLines);
        lines.back() += "...";
    }
    return lines;
}

void DrawSpeechBubbles(UiState& ui, SDL_Renderer* renderer, const WorldState& world, std::uint64_t now,
                       std::uint32_t own_id) {
    // Cleared ahead of the early returns, so name tags are not hidden by bubbles of an earlier
    // frame.
    ui.bubble_layout.clear();
    RemoveExpiredSpeechBubbles(ui, now);
    if (renderer == nullptr) return;
    SDL_Rect view = kMapViewRect;
    if (!NarrowToClip(renderer, view)) return;
    const RestoreClipRect restore_clip(renderer);
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    // Remembered here and set again after the loop; a bubble that is skipped uses continue, so
    // that last step is still reached.
    SDL_GetRenderDrawBlendMode(renderer, &blend);
    SDL_RenderSetClipRect(renderer, &view);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);

    const std::vector<SDL_Rect> bars = CollectHealthBarRects(world, own_id);
    std::vector<SDL_Rect> placed;
    BlockedRows blocked;
    // Iterated by index: drawing text reads the interface state, never the bubbles.
    for (std::size_t index = 0; index < ui.speech_bubbles.size(); ++index) {
        const SpeechBubble& bubble = ui.speech_bubbles[index];
        // Entity id 0 stands for the own character.
        const std::uint32_t speaker = bubble.entity_id == 0 ? own_id : bubble.entity_id;
        if (speaker != own_id && GetEntityKind(world, speaker, own_id) == EntityKind::None) continue;
        const SDL_Point at = GetEntityScreenPosition(world, speaker);
        // A speaker whose anchor lies outside the map view gets no bubble, even if the bubble
        // itself would fit inside.
        if (SDL_PointInRect(&at, &kMapViewRect) != SDL_TRUE) continue;

        std::int32_t widest = 0;
        const std::vector<std::string> lines = BubbleLines(ui, bubble.text, bubble.kind, widest);
        const std::int32_t text_height = kBubbleLineHeight * static_cast<std::int32_t>(lines.size());
        // A widest line of 100 gives a box of 116, and one of 10 gives the minimum of 28.
        const std::int32_t w = std::max(widest + 16, kMinBoxWidth);
        const std::int32_t x = Limit(at.x - w / 2, kMapViewX + 2, kMapViewX + kMapViewWidth - 2 - w);
        const auto limit_top = [&](std::int32_t y) {
            return Limit(y, kMapViewY + 2, kMapViewY + kMapViewHeight - 7 - text_height);
        };
        // For an anchor at y 200 and a text height of 24, the top lies at 200 - 44 - 29 = 127;
        // room for a name tag moves it to 100, and a script message to 88.
        const std::int32_t preferred = at.y - kAboveSpeaker - (text_height + 5) -
                                       (bubble.kind == kScriptMessageBubble ? kScriptLift : 0) -
                                       (HasNameTag(ui, speaker) ? kNameTagLift : 0);
        blocked.left = x - 2;
        blocked.right = x + w + 2;
        blocked.height = text_height + 12;
        // Rebuilt for each bubble, because which rectangles count depends on its columns.
        blocked.spans.clear();
        blocked.Add(bars);
        blocked.Add(placed);
        // The preferred top may be shifted by the view's limits, so the shifted value is what gets
        // tested.
        std::int32_t y = limit_top(preferred);
        bool tail_up = false;
        bool free = blocked.IsFree(y);
        if (!free) {
            const std::int32_t below = limit_top(at.y + kBelowSpeaker);
            if (blocked.IsFree(below)) {
                y = below;
                tail_up = free = true;
            }
        }
        // Odd steps go below the speaker, even ones above the preferred top. With a text height of
        // 24 the step is 33: first 33 px beneath the place already tried below, then 33 px above
        // the preferred one, then 66 px beneath.
        for (int i = 1; i <= kStackedPlaces && !free; ++i) {
            const std::int32_t step = text_height + 9;
            const std::int32_t candidate =
                limit_top(i % 2 == 1 ? at.y + kBelowSpeaker + step * ((i + 1) / 2) : preferred - step * (i / 2));
            if (blocked.IsFree(candidate)) {
                y = candidate;
                tail_up = i % 2 == 1;
                free = true;
            }
        }
        // From the top of the view down; a top blocked by a span stays blocked until the test rectangle starts
        // below that span, so the scan jumps there.
        for (std::int32_t scan = kMapViewY + 4; !free && text_height + 9 + scan < kMapViewY + kMapViewHeight;) {
            const std::optional<std::int32_t> blocker = blocked.Blocker(scan);
            if (!blocker) {
                y = scan;
                // The tail points up when the place found starts at or beneath the speaker's
                // anchor.
                tail_up = scan >= at.y;
                free = true;
            } else {
                // The test rectangle starts 2 px above the top, so a span ending at 150 is cleared
                // by a top of 152. The other operand makes sure the scan moves on.
                scan = std::max(scan + 1, *blocker + 2);
            }
        }
        // With no free place the bubble is left out of this frame but stays in the list, so it is
        // tried again on the next one.
        if (!free) continue;

        // Later bubbles are tested against the frame alone, since their test rectangle brings its
        // own margin. The layout entry for the name tags already includes a margin and the tail.
        placed.push_back({x, y, w, text_height + 5});
        ui.bubble_layout.push_back({x - 2, y - 2, w + 4, text_height + 10});
        DrawBubble(ui, renderer, {x, y, w, text_height}, at.x, tail_up, lines, KindColour(bubble.kind));
    }
    SDL_SetRenderDrawBlendMode(renderer, blend);
}

void DrawInfoBox(UiState& ui, SDL_Renderer* renderer, const std::vector<std::string>& lines) {
    if (renderer == nullptr || lines.empty()) return;
    std::int32_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, MeasureBitmapText(ui, line));
    // The cap keeps the narrowing cast and the products with the line height within range; lines
    // past it are not drawn.
    const std::int32_t count = static_cast<std::int32_t>(std::min<std::size_t>(lines.size(), 1000));
    // The box grows upwards: its top rises by one line height per line while its bottom stays at
    // 359 + 9 = 368. Text starts 5 px inside the left edge, and the width leaves the same on the
    // right.
    const SDL_Rect box{18, 359 - kBubbleLineHeight * count, widest + 10, kBubbleLineHeight * count + 9};
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    FillRect(renderer, box, kInfoFill);
    OutlineRect(renderer, box, kInfoOutline);
    for (std::int32_t i = 0; i < count; ++i) {
        // Counted from the bottom, so the first line starts 3 px below the box's top whatever the
        // number of lines.
        DrawBitmapText(ui, renderer, lines[static_cast<std::size_t>(i)], 23, 362 - kBubbleLineHeight * (count - i),
                       i == 0 ? kInfoTitleColour : kInfoLineColour, false);
    }
    // Blending is switched off here, not put back to an earlier mode as DrawSpeechBubbles does.
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}
