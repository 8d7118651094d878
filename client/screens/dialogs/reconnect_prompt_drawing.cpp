/*
 * Draws the reconnect prompt and answers presses on it, using the same button rectangles for both
 * so that the drawn and pressed areas agree.
 */
#include "client/screens/dialogs/reconnect_prompt_drawing.h"

#include "client/render/text/bitmap_text.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/ui/state/ui_state.h"

namespace {

// Frame coordinates, not relative to the box: 34 right of and 37 below its corner at (157, 173),
// so they have to be moved along with it.
constexpr std::int32_t kQuestionX = 191;
constexpr std::int32_t kQuestionY = 210;
constexpr std::uint32_t kQuestionColour = 0xFF0C1831u;  // (49, 24, 12)

// Right and bottom edges are excluded: the Reconnect button takes x 262 to 373.
bool OnButton(const SDL_Rect& button, std::int32_t x, std::int32_t y) {
    return x >= button.x && x < button.x + button.w && y >= button.y && y < button.y + button.h;
}

}  // namespace

void DrawReconnectPrompt(UiState& ui, SDL_Renderer* renderer) {
    if (renderer == nullptr || !ui.reconnect_prompt_open) return;
    ui.glyph_cache.occluders.push_back(kReconnectPromptBox);
    DrawDialogFrame(ui, renderer, kReconnectPromptBox);
    DrawBitmapText(ui, renderer, kReconnectQuestion, kQuestionX, kQuestionY, kQuestionColour, false);
    DrawFlatButton(ui, renderer, kReconnectButton, "Reconnect", ui.reconnect_focus == kReconnectFocus, false);
    DrawFlatButton(ui, renderer, kLeaveButton, "Leave", ui.reconnect_focus == kLeaveFocus, false);
}

ReconnectChoice ClickReconnectPrompt(UiState& ui, std::int32_t x, std::int32_t y) {
    if (!ui.reconnect_prompt_open) return ReconnectChoice::None;
    if (OnButton(kReconnectButton, x, y)) {
        // Stored as well as returned, so the next drawing highlights the pressed button.
        ui.reconnect_focus = kReconnectFocus;
        return ReconnectChoice::Reconnect;
    }
    if (OnButton(kLeaveButton, x, y)) {
        ui.reconnect_focus = kLeaveFocus;
        return ReconnectChoice::Leave;
    }
    return ReconnectChoice::None;
}
