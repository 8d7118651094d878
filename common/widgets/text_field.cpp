#include "common/widgets/text_field.h"

#include <algorithm>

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

// Byte offset of the character boundary nearest to pixel x (relative to the text's start).
std::size_t OffsetAt(Font& font, std::string_view text, int x) {
    std::size_t best = 0;
    int best_distance = std::abs(x);
    for (std::size_t at = Utf8NextBoundary(text, 0); at <= text.size(); at = Utf8NextBoundary(text, at)) {
        int distance = std::abs(MeasureText(font, text.substr(0, at)) - x);
        if (distance < best_distance) best = at, best_distance = distance;
        if (at == text.size()) break;
    }
    return best;
}

}  // namespace

void SetTextFieldText(TextField& field, std::string_view text) {
    std::string clean = IsValidUtf8(text) ? WithoutControlCharacters(text) : std::string();
    clean.resize(Utf8PrefixLength(clean, field.max_bytes));
    field.text = std::move(clean);
    field.cursor = field.text.size();
    field.scroll = 0;
}

void InsertTextFieldText(TextField& field, std::string_view text) {
    if (!IsValidUtf8(text)) return;
    std::string clean = WithoutControlCharacters(text);
    std::size_t room = field.max_bytes > field.text.size() ? field.max_bytes - field.text.size() : 0;
    clean.resize(Utf8PrefixLength(clean, room));
    field.cursor = std::min(field.cursor, field.text.size());
    field.text.insert(field.cursor, clean);
    field.cursor += clean.size();
}

bool HandleTextFieldEvent(TextField& field, Font& font, const SDL_Event& event) {
    if (!field.enabled) return false;
    if (event.type == SDL_MOUSEBUTTONDOWN && event.button.button == SDL_BUTTON_LEFT && EventInside(field.rect, event)) {
        int x = event.button.x - field.rect.x - kTextFieldPadding + field.scroll;
        field.cursor = OffsetAt(font, field.text, x);
        field.focused = true;
        return true;
    }
    if (!field.focused) return false;
    if (event.type == SDL_TEXTINPUT) {
        InsertTextFieldText(field, event.text.text);
        return true;
    }
    if (event.type != SDL_KEYDOWN) return false;
    const SDL_Keycode key = event.key.keysym.sym;
    const bool control = (event.key.keysym.mod & KMOD_CTRL) != 0;
    field.cursor = std::min(field.cursor, field.text.size());
    switch (key) {
        case SDLK_BACKSPACE: {
            if (field.cursor == 0) return false;
            std::size_t start = Utf8PreviousBoundary(field.text, field.cursor);
            field.text.erase(start, field.cursor - start);
            field.cursor = start;
            return true;
        }
        case SDLK_DELETE: {
            if (field.cursor >= field.text.size()) return false;
            field.text.erase(field.cursor, Utf8NextBoundary(field.text, field.cursor) - field.cursor);
            return true;
        }
        case SDLK_LEFT: field.cursor = Utf8PreviousBoundary(field.text, field.cursor); return true;
        case SDLK_RIGHT: field.cursor = Utf8NextBoundary(field.text, field.cursor); return true;
        case SDLK_HOME: field.cursor = 0; return true;
        case SDLK_END: field.cursor = field.text.size(); return true;
        case SDLK_v: {
            if (!control || !SDL_HasClipboardText()) return false;
            char* clip = SDL_GetClipboardText();
            if (clip) InsertTextFieldText(field, clip);
            SDL_free(clip);
            return true;
        }
        default: return false;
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
    field.cursor = std::min(field.cursor, field.text.size());
    const int cursor_x = MeasureText(font, std::string_view(field.text).substr(0, field.cursor));
    if (cursor_x - field.scroll > inner.w - 1) field.scroll = cursor_x - inner.w + 1 + inner.w / 4;
    if (cursor_x < field.scroll) field.scroll = std::max(cursor_x - inner.w / 4, 0);
    const int full = MeasureText(font, field.text);
    field.scroll = std::clamp(field.scroll, 0, std::max(full - inner.w + 1, 0) + inner.w / 4);
    if (field.scroll > cursor_x) field.scroll = cursor_x;

    SDL_Rect previous{};
    const bool had_clip = SDL_RenderIsClipEnabled(r) == SDL_TRUE;
    if (had_clip) SDL_RenderGetClipRect(r, &previous);
    SDL_RenderSetClipRect(r, &inner);
    const int text_y = inner.y + (inner.h - font.line_height) / 2;
    DrawText(font, field.text, inner.x - field.scroll, text_y, field.enabled ? look.text : look.disabled_text);
    if (field.focused && field.enabled && (now_ms / kBlinkMs) % 2 == 0) {
        const int x = inner.x + cursor_x - field.scroll;
        FillRect(r, {x, text_y, 1, font.line_height}, look.text);
    }
    SDL_RenderSetClipRect(r, had_clip ? &previous : nullptr);
}

}  // namespace widgets
