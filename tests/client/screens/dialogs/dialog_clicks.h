// A dialog opened with the test font, and the press and release of a click at points relative to it.
#pragma once

#include <cstdint>

#include "client/screens/dialogs/dialog_pointer.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/state/dialog_kind.h"
#include "client/ui/state/ui_state.h"
#include "tests/support/bitmap_font_file.h"

inline UiState Open(DialogKind kind) {
    UiState ui;
    ui.dialog_kind = kind;
    ui.glyph_cache.bitmap_font_file = MakeFixedWidthBitmapFontFile(8);
    return ui;
}

// A click at a point of the dialog: the press, then the release at the same point; the command the release ran.
inline DialogCommand Click(UiState& ui, std::int32_t dx, std::int32_t dy) {
    const SDL_Rect dialog = GetDialogRect(ui);
    PressDialogButton(ui, dialog.x + dx, dialog.y + dy);
    return ReleaseDialogButton(ui, dialog.x + dx, dialog.y + dy);
}
