#include "client/ui/text/message_box.h"

#include <algorithm>

#include "client/ui/text/word_wrap.h"

namespace {

constexpr std::int32_t kLowestHeight = 96;
constexpr std::int32_t kHeightBase = 66;
constexpr std::int32_t kLineHeight = 14;

}  // namespace

SDL_Rect WrapMessageBoxText(const UiState& ui, const LoginScreenState& login, std::vector<std::string>& lines) {
    lines.clear();
    WrapWords(ui, login.message_text, kMessageBoxWrapWidth, kMessageBoxMaxLines, lines);
    const auto count = static_cast<std::int32_t>(std::max<std::size_t>(lines.size(), 1));
    const std::int32_t height = std::max(kLowestHeight, kHeightBase + kLineHeight * count);
    const std::int32_t x = login.message_x >= 0 ? std::min(login.message_x, kMessageBoxAreaWidth - kMessageBoxWidth)
                                                : (kMessageBoxAreaWidth - kMessageBoxWidth) / 2;
    const std::int32_t y = login.message_y >= 0 ? std::min(login.message_y, kMessageBoxAreaHeight - height)
                                                : (kMessageBoxAreaHeight - height) / 2;
    return {x, y, kMessageBoxWidth, height};
}

SDL_Rect WrapMessageBoxText(const UiState& ui, const LoginScreenState& login) {
    std::vector<std::string> lines;
    return WrapMessageBoxText(ui, login, lines);
}

SDL_Rect GetMessageBoxOkButton(const SDL_Rect& box) {
    return {box.x + box.w - 92, box.y + box.h - 32, 76, 22};
}
