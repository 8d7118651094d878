/*
 * Draws a message box over the current page in one pass: the wrapped lines and the box sized for
 * them come from a single call, then the frame, text and OK button are placed relative to that
 * box.
 */
#include "client/screens/login/message_box_drawing.h"

#include <string>
#include <vector>

#include "client/render/text/bitmap_text.h"
#include "client/screens/dialogs/dialog_drawing.h"
#include "client/ui/text/message_box.h"

namespace {

constexpr std::int32_t kBoxTextLeft = 20;
constexpr std::int32_t kTextTop = 22;
constexpr std::int32_t kBoxLineHeight = 14;
constexpr std::uint32_t kBoxTextColour = 0xFF0C1831u;  // (49, 24, 12)

}  // namespace

void DrawMessageBox(UiState& ui, SDL_Renderer* renderer, const LoginScreenState& login) {
    if (renderer == nullptr || login.message_text.empty()) return;
    std::vector<std::string> lines;
    const SDL_Rect box = WrapMessageBoxText(ui, login, lines);
    DrawDialogFrame(ui, renderer, box);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        DrawBitmapText(ui, renderer, lines[i], box.x + kBoxTextLeft,
                       box.y + kTextTop + kBoxLineHeight * static_cast<std::int32_t>(i), kBoxTextColour, false);
    }
    DrawFlatButton(ui, renderer, GetMessageBoxOkButton(box), "OK", true, false);
}
