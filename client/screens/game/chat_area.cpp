/*
 * Paints the chat area in separate passes: the row bands with the prompt's field, the log text
 * with its scroll bar, and the prompt's text. The first two both start from
 * GetChatLogFirstVisible, which keeps each line on its own band as long as the log does not change
 * between them. The prompt's text is drawn onto the field, so the background pass has to come
 * first. A pass that sets a clip rectangle switches clipping off afterwards and does not bring
 * back an earlier one.
 */
#include "client/screens/game/chat_area.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "client/render/text/hd_text_pass.h"
#include "client/render/text/text_draw.h"
#include "client/render/text/text_measure.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/hidden_copies.h"
#include "client/render/textures/interface_images.h"
#include "client/ui/dialogs/chat_command_line.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/chat_log.h"

namespace {

// Six rows of 13 pixels fill the height of 78, and the scroll bar starts right where the area
// ends, at 14 + 472 = 486.
constexpr SDL_Rect kChatArea{14, 390, 472, 78};
constexpr std::int32_t kChatRowHeight = 13;
constexpr std::int32_t kRowCount = 6;
constexpr SDL_Rect kChatBar{486, 390, 12, 78};
constexpr std::int32_t kChatTextX = 17;
// Two pixels above the first band, so each line's text origin lies two pixels above its band; the
// clip cuts whatever falls above y 390.
constexpr std::int32_t kChatTextTop = 388;

// The 408-pixel band picture stretched to 472 pixels in three pieces: both ends as they are, a middle stretch
// repeated between them.
struct BandPiece {
    SDL_Rect source;
    std::int32_t x;
};
// The pieces join without a gap: 14 + 204 = 218, 218 + 64 = 282 and 282 + 204 = 486, the area's
// right edge. The middle piece is taken from around the picture's centre, columns 172 to 235.
constexpr BandPiece kBandPieces[] = {
    {{0, 0, 204, kChatRowHeight}, 14},
    {{172, 0, 64, kChatRowHeight}, 218},
    {{204, 0, 204, kChatRowHeight}, 282},
};

// The sixth row, 390 + 5 * 13 = 455. The rim is one pixel inside the field on all sides, but the
// face is as wide as the rim, so the rim shows only as a line above and below the face.
constexpr SDL_Rect kCommandField{14, 455, 472, 13};
constexpr SDL_Rect kCommandRim{15, 456, 470, 11};
constexpr SDL_Rect kCommandFace{15, 457, 470, 9};
constexpr SDL_Rect kEditClip{15, 451, 468, 17};
constexpr std::int32_t kCommandTextX = 15;
constexpr std::int32_t kTextY = 453;
constexpr std::int32_t kSpellAnswerWidth = 460;
// Equals kCommandTextX + kSpellAnswerWidth, so the slide starts without a jump: at a reach of 460
// the line starts at 15, at 461 it starts at 14, and the caret is at 475 both times.
constexpr std::int32_t kSpellAnswerCaretX = 475;
constexpr std::int32_t kSelectionHeight = 14;
constexpr std::int32_t kTextPixelSize = 7;
constexpr bool kSemibold = false;

// Text colours keep red in the low byte, so 0x18 is the red of 24 and 0x08 the blue of 8.
constexpr std::uint32_t kPromptColour = 0xFF081018u;    // (24, 16, 8)
constexpr std::uint32_t kSelectedColour = 0xFFF5F5F5u;  // (245, 245, 245)
constexpr SDL_Color kPromptLineColour{24, 16, 8, 255};
constexpr SDL_Color kSelectionFill{8, 8, 8, 255};

constexpr std::uint64_t kChatBarFrame = 21;
constexpr std::uint64_t kChatThumbFrame = 13;
constexpr std::uint64_t kChatThumbDragFrame = 17;

std::int32_t Measure(UiState& ui, std::string_view text) {
    return MeasureUiText(ui, text, kTextPixelSize, kSemibold);
}

void DrawLineText(UiState& ui, SDL_Renderer* renderer, std::string_view text, std::int32_t x, std::uint32_t colour) {
    DrawUiText(ui, renderer, text, x, kTextY, colour, false, kTextPixelSize, kSemibold);
}

// A prefix and the edited text with the selection and the caret of the input editing. The spell answer slides left
// once the text up to the caret passes 460 pixels, so that the caret stays at x 475.
void DrawEditedLine(UiState& ui, SDL_Renderer* renderer, const CommandLineView& view) {
    const std::string_view text = view.input;
    const std::size_t caret = static_cast<std::size_t>(std::min<std::uint64_t>(view.caret, text.size()));
    const std::int32_t prefix_width = Measure(ui, view.text);
    std::int32_t left = kCommandTextX;
    std::int32_t caret_x = 0;
    // Reset on each call, so that a line which has become short again does not keep an earlier
    // slide.
    ui.prompt_scroll_x = 0;
    if (view.style == CommandLineStyle::SpellAnswer) {
        std::string up_to_caret = view.text;
        up_to_caret.append(text.substr(0, caret));
        // Prefix and text are measured as one string because they are also drawn as one.
        const std::int32_t reach = Measure(ui, up_to_caret);
        if (reach > kSpellAnswerWidth) {
            ui.prompt_scroll_x = reach - kSpellAnswerWidth;
            // With a reach of 500 the scroll is 40 and the line starts at -25; the clip's left
            // edge at 15 hides what slid out.
            left = kSpellAnswerCaretX - reach;
        }
        caret_x = left + reach;
    } else {
        caret_x = kCommandTextX + prefix_width + Measure(ui, text.substr(0, caret));
    }

    // Still set on return; DrawCommandLine switches it off.
    SDL_RenderSetClipRect(renderer, &kEditClip);
    std::string whole = view.text;
    whole.append(text);
    DrawLineText(ui, renderer, whole, left, kPromptColour);

    // Anchor and cursor may stand in either order. Only the end is held to the text's length, but
    // the test below then also proves that the first index is in range. Anchor 7 and cursor 2 in a
    // text of 5 bytes select bytes 2 to 4.
    const std::uint64_t first = std::min(view.anchor, view.cursor);
    const std::uint64_t end = std::min<std::uint64_t>(std::max(view.anchor, view.cursor), text.size());
    if (first < end) {
        const std::string_view selected = text.substr(first, end - first);
        const std::int32_t x = left + prefix_width + Measure(ui, text.substr(0, first));
        std::int32_t width = Measure(ui, selected);
        // A selection that measures nothing still gets a bar one pixel wide.
        if (width < 2) width = 1;
        FillRect(renderer, {x, kTextY, width, kSelectionHeight}, kSelectionFill);
        // The selected part is drawn a second time, in the light colour, since the fill has just
        // covered its dark text.
        DrawLineText(ui, renderer, selected, x, kSelectedColour);
    }
    DrawLineText(ui, renderer, "|", caret_x, kPromptColour);
}

}  // namespace

void DrawChatLogBackground(UiState& ui, SDL_Renderer* renderer) {
    if (renderer == nullptr) return;
    SDL_RenderSetClipRect(renderer, &kChatArea);
    const std::uint64_t first = GetChatLogFirstVisible(ui);
    for (std::int32_t row = 0; row < kRowCount; ++row) {
        const std::uint64_t entry = first + static_cast<std::uint64_t>(row);
        // The size test guards the index into the log. With a first entry of 10 and 13 entries,
        // rows 0 to 2 take the class of their entry and the others take band 0.
        const std::uint64_t band =
            row < kRowCount - 1 && entry < ui.chat_log.size() ? ui.chat_log[entry].background_class : 0;
        SDL_Texture* texture = GetInterfaceImageTexture(ui, renderer, "CHATBACK", band);
        if (texture == nullptr) continue;
        const std::int32_t y = kChatArea.y + kChatRowHeight * row;
        for (const BandPiece& piece : kBandPieces) {
            const SDL_Rect place{piece.x, y, piece.source.w, piece.source.h};
            if (!IsCopyHidden(renderer, place)) SDL_RenderCopy(renderer, texture, &piece.source, &place);
        }
    }
    SDL_RenderSetClipRect(renderer, nullptr);

    if (IsCommandLineShown(ui)) {
        // Each fill covers the middle of the one before it, so the order from the outside in
        // matters.
        FillRect(renderer, kCommandField, {18, 21, 23, 255});
        FillRect(renderer, kCommandRim, {224, 224, 224, 255});
        FillRect(renderer, kCommandFace, {255, 255, 255, 255});
    } else {
        FillRect(renderer, kCommandField, {3, 4, 5, 255});
    }
}

void DrawChatLogLines(UiState& ui, SDL_Renderer* renderer) {
    if (renderer == nullptr) return;
    SDL_RenderSetClipRect(renderer, &kChatArea);
    const std::uint64_t first = GetChatLogFirstVisible(ui);
    // The sum is tested against the log's size, so an empty or short log leaves the remaining rows
    // without text.
    for (std::uint64_t j = 0; j < kLogVisibleLines && first + j < ui.chat_log.size(); ++j) {
        const ChatLogEntry& entry = ui.chat_log[first + j];
        DrawUiText(ui, renderer, entry.text, kChatTextX, kChatTextTop + kChatRowHeight * static_cast<std::int32_t>(j),
                   ui.interface_colours[entry.colour_index] | 0xFF000000u, false, kTextPixelSize, kSemibold);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
    // Clipping must be off by now: the bar starts at x 486, just outside the chat area's clip. The
    // thumb is drawn after the bar to lie on top of it.
    DrawInterfaceImage(ui, renderer, "SCRL001", kChatBarFrame, kChatBar);
    DrawInterfaceImage(ui, renderer, "SCRL001", ui.chat_log_drag ? kChatThumbDragFrame : kChatThumbFrame,
                       GetChatLogThumbRect(ui));
}

void DrawCommandLine(UiState& ui, SDL_Renderer* renderer) {
    if (renderer == nullptr) return;
    const CommandLineView view = GetCommandLineView(ui);
    switch (view.style) {
        case CommandLineStyle::None:
            return;
        case CommandLineStyle::Fixed:
            DrawLineText(ui, renderer, view.text, kCommandTextX, kPromptColour);
            return;
        case CommandLineStyle::Question: {
            DrawLineText(ui, renderer, view.text, kCommandTextX, kPromptColour);
            const std::int32_t x = kCommandTextX + Measure(ui, view.text);
            SDL_SetRenderDrawColor(renderer, kPromptLineColour.r, kPromptLineColour.g, kPromptLineColour.b,
                                   kPromptLineColour.a);
            // This kind of prompt has a plain line right behind its text as the caret, 11 pixels
            // high since both ends are drawn.
            SDL_RenderDrawLine(renderer, x, 454, x, 464);
            return;
        }
        case CommandLineStyle::Editable:
        case CommandLineStyle::SpellAnswer:
            DrawEditedLine(ui, renderer, view);
            SDL_RenderSetClipRect(renderer, nullptr);
            return;
    }
}
