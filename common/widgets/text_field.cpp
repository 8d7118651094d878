#include "common/widgets/text_field.h"

#include <algorithm>
#include <vector>

#include "common/utf8.h"
#include "common/widgets/click_tracking.h"
#include "common/widgets/widget_draw.h"

namespace widgets {

namespace {

constexpr std::uint64_t kBlinkMs = 530;

std::string WithoutControlCharacters(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) out.push_back(c);
    }
    return out;
}

// A position inside the text, moved back to the start of the character it falls in.
std::size_t ToBoundary(std::string_view text, std::size_t at) {
    at = std::min(at, text.size());
    while (at > 0 && at < text.size() && (static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) --at;
    return at;
}

// Words as a desktop field takes them for double clicks and Ctrl with the arrows: letters, digits, the
// underscore and every character beyond ASCII; blanks and punctuation (a path's separators) part them. Every
// byte of a multi-byte character is of the word class, so runs of one class never cut a character.
enum class CharClass { Word, Blank, Other };

CharClass ClassOf(char c) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        byte == '_') {
        return CharClass::Word;
    }
    return byte == ' ' ? CharClass::Blank : CharClass::Other;
}

// End of the word at or after `at` (Ctrl+Right).
std::size_t NextWordEnd(std::string_view text, std::size_t at) {
    while (at < text.size() && ClassOf(text[at]) != CharClass::Word) ++at;
    while (at < text.size() && ClassOf(text[at]) == CharClass::Word) ++at;
    return at;
}

// Start of the word before `at` (Ctrl+Left).
std::size_t PreviousWordStart(std::string_view text, std::size_t at) {
    while (at > 0 && ClassOf(text[at - 1]) != CharClass::Word) --at;
    while (at > 0 && ClassOf(text[at - 1]) == CharClass::Word) --at;
    return at;
}

// The character boundaries of the text and the first of them that lies right of pixel x (relative to the
// text's start). Widths grow with the prefix, so a binary search keeps a drag over a long text cheap.
struct BoundarySearch {
    std::vector<std::size_t> boundaries;
    std::size_t first_right = 0;  // index into boundaries; boundaries.size() when none lies right of x
};

BoundarySearch SearchBoundaries(Font& font, std::string_view text, int x) {
    BoundarySearch search;
    search.boundaries.push_back(0);
    for (std::size_t at = 0; at < text.size();) {
        at = Utf8NextBoundary(text, at);
        search.boundaries.push_back(at);
    }
    auto right = std::partition_point(search.boundaries.begin(), search.boundaries.end(),
                                      [&](std::size_t at) { return MeasureText(font, text.substr(0, at)) <= x; });
    search.first_right = static_cast<std::size_t>(right - search.boundaries.begin());
    return search;
}

// Byte offset of the character boundary nearest to pixel x; the left one of two equally near.
std::size_t OffsetAt(Font& font, std::string_view text, int x) {
    const BoundarySearch search = SearchBoundaries(font, text, x);
    if (search.first_right == 0) return 0;
    const std::size_t left = search.boundaries[search.first_right - 1];
    if (search.first_right == search.boundaries.size()) return left;
    const std::size_t right = search.boundaries[search.first_right];
    const int left_distance = x - MeasureText(font, text.substr(0, left));
    const int right_distance = MeasureText(font, text.substr(0, right)) - x;
    return right_distance < left_distance ? right : left;
}

// Start of the character drawn at pixel x: the first one left of the text, the last one right of it.
std::size_t CharacterAt(Font& font, std::string_view text, int x) {
    const BoundarySearch search = SearchBoundaries(font, text, x);
    const std::size_t last = search.boundaries.size() - 1;  // the boundary at the text's end
    const std::size_t index = search.first_right == 0 ? 0 : std::min(search.first_right - 1, last);
    return index == last && last > 0 ? search.boundaries[last - 1] : search.boundaries[index];
}

void ClampPositions(TextField& field) {
    field.cursor = ToBoundary(field.text, field.cursor);
    field.anchor = ToBoundary(field.text, field.anchor);
}

void MoveCursor(TextField& field, std::size_t to, bool extend) {
    field.cursor = to;
    if (!extend) field.anchor = to;
}

void DeleteSelection(TextField& field) {
    const TextFieldRange selection = TextFieldSelection(field);
    field.text.erase(selection.begin, selection.end - selection.begin);
    field.cursor = field.anchor = selection.begin;
}

void SelectWordAt(TextField& field, Font& font, int x) {
    if (field.text.empty()) return;
    const std::string_view text = field.text;
    const std::size_t at = CharacterAt(font, text, x);
    const CharClass kind = ClassOf(text[at]);
    std::size_t begin = at, end = at;
    while (begin > 0 && ClassOf(text[begin - 1]) == kind) --begin;
    while (end < text.size() && ClassOf(text[end]) == kind) ++end;
    field.anchor = begin;
    field.cursor = end;
}

void CopySelection(const TextField& field) {
    const TextFieldRange selection = TextFieldSelection(field);
    if (selection.begin == selection.end) return;
    SDL_SetClipboardText(field.text.substr(selection.begin, selection.end - selection.begin).c_str());
}

bool HandlePress(TextField& field, Font& font, const SDL_MouseButtonEvent& button) {
    const int x = button.x - field.rect.x - kTextFieldPadding + field.scroll;
    field.focused = true;
    field.dragging = false;
    if (button.clicks >= 3) {
        field.anchor = 0;
        field.cursor = field.text.size();
    } else if (button.clicks == 2) {
        SelectWordAt(field, font, x);
    } else {
        MoveCursor(field, OffsetAt(font, field.text, x), (SDL_GetModState() & KMOD_SHIFT) != 0);
        field.dragging = true;
    }
    return true;
}

bool HandleKey(TextField& field, const SDL_Keysym& keysym) {
    const bool control = (keysym.mod & KMOD_CTRL) != 0;
    const bool shift = (keysym.mod & KMOD_SHIFT) != 0;
    const TextFieldRange selection = TextFieldSelection(field);
    const bool selected = selection.begin != selection.end;
    const std::string_view text = field.text;
    switch (keysym.sym) {
        case SDLK_BACKSPACE:
            if (!selected) {
                if (field.cursor == 0) return false;
                field.anchor = Utf8PreviousBoundary(text, field.cursor);
            }
            DeleteSelection(field);
            return true;
        case SDLK_DELETE:
            if (!selected) {
                if (field.cursor >= text.size()) return false;
                field.anchor = Utf8NextBoundary(text, field.cursor);
            }
            DeleteSelection(field);
            return true;
        case SDLK_LEFT: {
            // Without Shift a selection collapses to its left end, as on the desktop.
            std::size_t to = control              ? PreviousWordStart(text, field.cursor)
                             : selected && !shift ? selection.begin
                                                  : Utf8PreviousBoundary(text, field.cursor);
            MoveCursor(field, to, shift);
            return true;
        }
        case SDLK_RIGHT: {
            std::size_t to = control              ? NextWordEnd(text, field.cursor)
                             : selected && !shift ? selection.end
                                                  : Utf8NextBoundary(text, field.cursor);
            MoveCursor(field, to, shift);
            return true;
        }
        case SDLK_HOME:
            MoveCursor(field, 0, shift);
            return true;
        case SDLK_END:
            MoveCursor(field, text.size(), shift);
            return true;
        case SDLK_a:
            if (!control) return false;
            field.anchor = 0;
            field.cursor = text.size();
            return true;
        case SDLK_c:
            if (!control) return false;
            CopySelection(field);
            return true;
        case SDLK_x:
            if (!control) return false;
            CopySelection(field);
            DeleteSelection(field);
            return true;
        case SDLK_v: {
            if (!control || !SDL_HasClipboardText()) return false;
            char* clip = SDL_GetClipboardText();
            if (clip) InsertTextFieldText(field, clip);
            SDL_free(clip);
            return true;
        }
        default:
            return false;
    }
}

// Draws the text clipped to the part of `area` between columns left and right.
void DrawTextColumns(Font& font, const TextField& field, const SDL_Rect& area, int left, int right, int y,
                     Color color) {
    SDL_Rect columns{left, area.y, right - left, area.h};
    SDL_Rect clip{};
    // An empty clip rectangle would turn clipping off in SDL: draw nothing instead.
    if (SDL_IntersectRect(&area, &columns, &clip) != SDL_TRUE) return;
    SDL_RenderSetClipRect(font.renderer, &clip);
    DrawText(font, field.text, area.x - field.scroll, y, color);
}

}  // namespace

void SetTextFieldText(TextField& field, std::string_view text) {
    std::string clean = IsValidUtf8(text) ? WithoutControlCharacters(text) : std::string();
    clean.resize(Utf8PrefixLength(clean, field.max_bytes));
    field.text = std::move(clean);
    field.cursor = field.anchor = field.text.size();
    field.scroll = 0;
}

void InsertTextFieldText(TextField& field, std::string_view text) {
    if (!IsValidUtf8(text)) return;
    const std::string clean = WithoutControlCharacters(text);
    ClampPositions(field);
    const TextFieldRange selection = TextFieldSelection(field);
    const std::size_t kept = field.text.size() - (selection.end - selection.begin);
    const std::size_t room = field.max_bytes > kept ? field.max_bytes - kept : 0;
    const std::size_t fits = Utf8PrefixLength(clean, room);
    if (fits == 0) return;
    field.text.replace(selection.begin, selection.end - selection.begin, clean, 0, fits);
    field.cursor = field.anchor = selection.begin + fits;
}

TextFieldRange TextFieldSelection(const TextField& field) {
    const std::size_t cursor = ToBoundary(field.text, field.cursor);
    const std::size_t anchor = ToBoundary(field.text, field.anchor);
    return {std::min(cursor, anchor), std::max(cursor, anchor)};
}

bool HandleTextFieldEvent(TextField& field, Font& font, const SDL_Event& event) {
    if (!field.enabled) {
        field.dragging = false;
        return false;
    }
    ClampPositions(field);
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.button != SDL_BUTTON_LEFT || !EventInside(field.rect, event)) return false;
            return HandlePress(field, font, event.button);
        case SDL_MOUSEMOTION:
            if (!field.dragging) return false;
            // A release the field never saw (it went to a box, or the field was disabled meanwhile) ends the drag.
            if ((event.motion.state & SDL_BUTTON_LMASK) == 0) {
                field.dragging = false;
                return false;
            }
            field.cursor = OffsetAt(font, field.text, event.motion.x - field.rect.x - kTextFieldPadding + field.scroll);
            return true;
        case SDL_MOUSEBUTTONUP:
            if (event.button.button != SDL_BUTTON_LEFT || !field.dragging) return false;
            field.dragging = false;
            return true;
        case SDL_TEXTINPUT:
            if (!field.focused) return false;
            InsertTextFieldText(field, event.text.text);
            return true;
        case SDL_KEYDOWN:
            return field.focused && HandleKey(field, event.key.keysym);
        default:
            return false;
    }
}

void DrawTextField(Font& font, TextField& field, const TextFieldLook& look, std::uint64_t now_ms) {
    if (!font.renderer) return;
    SDL_Renderer* r = font.renderer;
    const SDL_Rect& box = field.rect;
    FillRect(r, box, look.background);
    // A sunken edge of two lines: darker above and left, lighter below and right.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    const Color dark = look.edge_dark, light = look.edge_light;
    SDL_SetRenderDrawColor(r, dark.r, dark.g, dark.b, dark.a);
    SDL_RenderDrawLine(r, box.x, box.y, box.x + box.w - 1, box.y);
    SDL_RenderDrawLine(r, box.x, box.y, box.x, box.y + box.h - 1);
    SDL_SetRenderDrawColor(r, light.r, light.g, light.b, light.a);
    SDL_RenderDrawLine(r, box.x, box.y + box.h - 1, box.x + box.w - 1, box.y + box.h - 1);
    SDL_RenderDrawLine(r, box.x + box.w - 1, box.y, box.x + box.w - 1, box.y + box.h - 1);

    SDL_Rect inner{box.x + kTextFieldPadding, box.y + 2, box.w - 2 * kTextFieldPadding, box.h - 4};
    ClampPositions(field);
    const std::string_view text = field.text;
    const int cursor_x = MeasureText(font, text.substr(0, field.cursor));
    if (cursor_x - field.scroll > inner.w - 1) field.scroll = cursor_x - inner.w + 1 + inner.w / 4;
    if (cursor_x < field.scroll) field.scroll = std::max(cursor_x - inner.w / 4, 0);
    const int full = MeasureText(font, text);
    field.scroll = std::clamp(field.scroll, 0, std::max(full - inner.w + 1, 0) + inner.w / 4);
    if (field.scroll > cursor_x) field.scroll = cursor_x;

    SDL_Rect previous{};
    const bool had_clip = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
    if (had_clip) SDL_RenderGetClipRect(r, &previous);
    const int text_y = inner.y + (inner.h - font.line_height) / 2;
    const Color text_color = field.enabled ? look.text : look.disabled_text;
    const TextFieldRange selection = TextFieldSelection(field);
    if (field.focused && field.enabled && selection.begin != selection.end) {
        // The selected part is drawn in its own colour over its band; the clips keep the glyphs of both colours
        // whole where kerning lets neighbouring characters overlap.
        const int left = inner.x - field.scroll + MeasureText(font, text.substr(0, selection.begin));
        const int right = inner.x - field.scroll + MeasureText(font, text.substr(0, selection.end));
        SDL_Rect band{left, text_y, right - left, font.line_height};
        SDL_Rect shown{};
        if (SDL_IntersectRect(&band, &inner, &shown) == SDL_TRUE) FillRect(r, shown, look.selection);
        DrawTextColumns(font, field, inner, inner.x, left, text_y, text_color);
        DrawTextColumns(font, field, inner, left, right, text_y, look.selected_text);
        DrawTextColumns(font, field, inner, right, inner.x + inner.w, text_y, text_color);
    } else {
        SDL_RenderSetClipRect(r, &inner);
        DrawText(font, field.text, inner.x - field.scroll, text_y, text_color);
    }
    if (field.focused && field.enabled && (now_ms / kBlinkMs) % 2 == 0) {
        SDL_RenderSetClipRect(r, &inner);
        const int x = inner.x + cursor_x - field.scroll;
        FillRect(r, {x, text_y, 1, font.line_height}, look.text);
    }
    SDL_RenderSetClipRect(r, had_clip ? &previous : nullptr);
}

}  // namespace widgets
