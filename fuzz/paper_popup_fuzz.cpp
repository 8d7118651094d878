// Hands arbitrary bytes to the paper packet (0x35) and, as a pop-up text, to the pop-up, then works the open
// dialog the way drawing and the pointer do: its rectangle, the wrapped lines, the list's rows, bar and thumb, the
// arrows and the wheel. The first byte picks the glyph width of the bitmap font (0: no font) and the path. Sizes
// must stay within their clamps, the wrap must give whole lines of the text and never read past it
// (AddressSanitizer watches), and a refused packet must leave the dialog, its text and the paper size as they were.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/dialog_list.h"
#include "client/ui/dialogs/popup_text.h"
#include "client/ui/state/ui_state.h"
#include "fuzz/lent_font.h"

namespace {

void CheckOpenDialog(UiState& ui) {
    const SDL_Rect rect = GetDialogRect(ui);
    if (ui.dialog_kind == DialogKind::PopupText && (rect.w < 224 || rect.w > 600 || rect.h < 128 || rect.h > 440)) {
        __builtin_trap();
    }
    if (ui.dialog_kind == DialogKind::PaperText && (rect.w < 192 || rect.w > 600 || rect.h < 164 || rect.h > 560)) {
        __builtin_trap();
    }
    std::size_t kept = 0;
    for (const std::string& line : WrapPopupText(ui, rect.w - 72)) {
        if (!line.empty() && line.front() == ' ') __builtin_trap();
        kept += line.size();
    }
    if (kept > ui.popup_text.size()) __builtin_trap();
    const SDL_Rect thumb = GetDialogListThumbRect(ui);
    const SDL_Rect bar = GetDialogListScrollBarRect(ui);
    if (thumb.h != 0 && (thumb.y < bar.y || thumb.y > bar.y + bar.h)) __builtin_trap();
    for (int i = 0; i < 3; ++i) MoveListSelection(ui, 1);
    // The paper always has a line, even for an empty text; the pop-up is no list.
    if (ui.dialog_kind == DialogKind::PaperText && GetDialogListRowCount(ui) == 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static constexpr std::uint16_t kAdvances[] = {0, 1, 7, 300};
    UiState ui;
    std::optional<LentFont> font;
    if (data[0] % 4 != 0) font.emplace(ui, kAdvances[data[0] % 4]);
    const std::span<const std::uint8_t> input(data + 1, size - 1);
    if ((data[0] & 4) != 0) {
        OpenPopupText(ui, std::string(reinterpret_cast<const char*>(input.data()), input.size()));
        CheckOpenDialog(ui);
        return 0;
    }
    OpenPopupText(ui, "lama");
    const bool opened = ApplyPaperPopupPacket(ui, input);
    if (!opened && (ui.dialog_kind != DialogKind::PopupText || ui.popup_text != "lama" || ui.paper_columns != 20 ||
                    ui.paper_lines != 24)) {
        __builtin_trap();
    }
    if (opened && ui.dialog_kind != DialogKind::PaperText) __builtin_trap();
    CheckOpenDialog(ui);
    return 0;
}
