/*
 * Draws the inside of the open settings page, chosen by dialog_kind, from the values held in
 * UiState. Each page helper turns option values into positions relative to the dialog rectangle
 * and draws marks, text or slider thumbs there. The functions here assign no option; presses do
 * that in settings_dialog_input.cpp, whose hit areas follow the same row steps and columns, so a
 * position moved here has to move there too. Text pages set a clip rectangle and switch clipping
 * off again before they return.
 */
#include "client/screens/dialogs/settings_dialog_drawing.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "client/render/text/bitmap_text.h"
#include "client/render/textures/draw_rect.h"
#include "client/render/textures/interface_images.h"
#include "client/screens/dialogs/settings_dialog_input.h"
#include "client/ui/state/server_options.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/text/bitmap_text_measure.h"

namespace {

constexpr std::int32_t kSettingsMarkSize = 11;
constexpr std::int32_t kThumbSize = 13;
constexpr std::uint64_t kMarkOn = 1;
constexpr std::uint64_t kMarkOff = 0;
constexpr std::uint64_t kSettingsThumbFrame = 8;
constexpr const char* kThumbSet = "SCRL001";
// The same 21 pixels divide the press position in ClickFriendList and ClickMacros, so the field
// drawn and the field that takes the focus stay in step.
constexpr std::int32_t kFieldRowHeight = 21;

// Bitmap text colours: red in the low byte, alpha in the high byte.
constexpr std::uint32_t Abgr(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    // The channels are widened to 32 bits before the shift. Abgr(67, 38, 19) gives 0xFF132643:
    // alpha FF, blue 13, green 26, red 43.
    return 0xFF000000u | std::uint32_t{b} << 16 | std::uint32_t{g} << 8 | r;
}
constexpr std::uint32_t kFieldText = Abgr(67, 38, 19);
constexpr std::uint32_t kProfileText = Abgr(238, 229, 205);
constexpr std::uint32_t kExtraTitle = Abgr(255, 231, 164);
constexpr std::uint32_t kExtraRowText = Abgr(244, 235, 207);

constexpr SDL_Color kExtraShadow{29, 16, 10, 210};
constexpr SDL_Color kExtraOuterLine{42, 22, 10, 255};
constexpr SDL_Color kExtraInnerLine{231, 185, 92, 255};
constexpr SDL_Color kExtraTitleFill{93, 50, 20, 255};
constexpr SDL_Color kExtraTitleLine{224, 174, 79, 255};
constexpr SDL_Color kExtraBoxFill{38, 29, 22, 255};
constexpr SDL_Color kExtraBoxLine{205, 151, 67, 255};
constexpr SDL_Color kExtraBoxInnerLine{91, 62, 35, 255};

// Indexed like custom_options, so the order here decides which switch a label stands beside. A
// larger kCustomOptionCount without a new label still compiles and leaves a null pointer at the
// end.
constexpr std::array<const char*, kCustomOptionCount> kExtraOptionLabels{
    "Fast Move",          "Tampilkan Damage", "Nama Karakter", "Title / Gelar",
    "Tampilkan GUI Text", "Nama NPC",         "Getaran Shock"};

// Moves all four edges inward, which is why the size shrinks by twice the distance: a 100 wide
// rectangle inset by 4 is 92 wide.
SDL_Rect Inset(const SDL_Rect& rect, std::int32_t by) {
    return {rect.x + by, rect.y + by, rect.w - 2 * by, rect.h - 2 * by};
}

void DrawMark(UiState& ui, SDL_Renderer* renderer, std::uint64_t frame, std::int32_t x, std::int32_t y) {
    DrawInterfaceImage(ui, renderer, kRadioButtonSet, frame, {x, y, kSettingsMarkSize, kSettingsMarkSize});
}

// A clipped text field with the focus mark "_" after the focused one's text.
void DrawField(UiState& ui, SDL_Renderer* renderer, std::string_view text, bool focused, std::int32_t x, std::int32_t y,
               std::int32_t width) {
    // y is the dialog's top plus the row's step, not the field's own top; the 92 leads down to the
    // first field. The text starts two pixels below the clip's top.
    const SDL_Rect clip{x, y + 92, width, 17};
    SDL_RenderSetClipRect(renderer, &clip);
    if (focused) {
        // The mark is part of the drawn string, so it follows the text's width and is cut off with
        // it when the text is longer than the field.
        DrawBitmapText(ui, renderer, std::string(text) + "_", x, y + 94, kFieldText, false);
    } else {
        DrawBitmapText(ui, renderer, text, x, y + 94, kFieldText, false);
    }
    // A null rectangle turns clipping off altogether, so a clip set by a caller does not survive
    // this call.
    SDL_RenderSetClipRect(renderer, nullptr);
}

void DrawFriendFields(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const ControlOptions& options = ui.control_options;
    for (std::size_t k = 0; k < kFriendCount; ++k) {
        // The names fill two columns of ten, downwards first. Index 13 lands in the right column
        // (251) on row 3, 63 pixels below the first row, the same index ClickFriendList computes
        // for a press there.
        const std::int32_t x = dialog.x + (k < 10 ? 106 : 251);
        const std::int32_t y = dialog.y + kFieldRowHeight * static_cast<std::int32_t>(k % 10);
        // A press on a field sets editor_button_focus to -1; with another value there no field
        // shows the mark, although friend_focus keeps its row.
        DrawField(ui, renderer, options.friend_names[k], ui.editor_button_focus == -1 && options.friend_focus == k, x,
                  y, 84);
    }
}

void DrawMacroFields(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    // Both macro pages share this layout and differ only in the texts shown. The reference avoids
    // copying the whole set on each draw.
    const MacroTexts& texts =
        ui.dialog_kind == DialogKind::SpellMacros ? ui.control_options.macros : ui.control_options.word_macros;
    for (std::size_t l = 0; l < kMacroCount; ++l) {
        DrawField(ui, renderer, texts[l], ui.editor_button_focus == -1 && ui.settings_focus == l, dialog.x + 132,
                  dialog.y + kFieldRowHeight * static_cast<std::int32_t>(l), 162);
    }
}

void DrawOptionMarks(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    for (std::size_t j = 0; j < kOptionRowCount; ++j) {
        // Only the chosen side gets a mark: 227 for on, 283 for off. ClickOptions splits the two
        // at 268, and its rows use the same 14 pixel step.
        const std::int32_t x = dialog.x + (IsOptionRowOn(ui.control_options, j) ? 227 : 283);
        DrawMark(ui, renderer, kMarkOn, x, dialog.y + 80 + 14 * static_cast<std::int32_t>(j));
    }
}

void DrawSoundMarks(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const ControlOptions& options = ui.control_options;
    const std::int32_t x = dialog.x;
    const std::int32_t y = dialog.y;
    DrawMark(ui, renderer, kMarkOn, x + (options.audio_effects ? 109 : 260), y + 97);
    // A quality other than 0 or 1, even one out of range, is shown at the third place.
    const std::int32_t quality_x = options.audio_music_quality == 0   ? 109
                                   : options.audio_music_quality == 1 ? 182
                                                                      : 250;
    DrawMark(ui, renderer, kMarkOn, x + quality_x, y + 159);
    DrawMark(ui, renderer, kMarkOn, x + 88, y + (options.audio_source == 0 ? 202 : 218));
    // The mode is read as two bits: bit 1 picks the right column and bit 0 the lower row. Mode 2
    // is marked at (205, 279), mode 3 at (205, 295). Clamping first keeps stray bits out, so 7 is
    // shown as 3 and -1 as 0.
    const std::int32_t mode = std::clamp(options.audio_mode, 0, 3);
    DrawMark(ui, renderer, kMarkOn, x + ((mode & 2) != 0 ? 205 : 88), y + ((mode & 1) != 0 ? 295 : 279));
    // Rows 124 and 187 are also the tops of the two slider areas in ClickSound.
    DrawVolumeSliderThumb(ui, renderer, dialog, 124, options.audio_effects_volume);
    DrawVolumeSliderThumb(ui, renderer, dialog, 187, options.audio_music_volume);
}

void DrawExtraOptions(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const std::int32_t x = dialog.x;
    const std::int32_t y = dialog.y;
    const std::int32_t w = dialog.w;
    const std::int32_t h = dialog.h;
    // Painted first, because the page then covers all of the shadow but a strip 4 pixels wide on
    // the right and 5 high at the bottom.
    FillRect(renderer, {x + 4, y + 5, w, h}, kExtraShadow);
    // The background's gradient, one line per row.
    for (std::int32_t l = 0; l < h; ++l) {
        // Each channel moves linearly from its start value by l / h of its range. With h = 340,
        // row 170 gets (171, 115, 53). The loop body runs only for a positive h, so the division
        // has no zero case.
        SDL_SetRenderDrawColor(renderer, static_cast<std::uint8_t>(154 + l * 34 / h),
                               static_cast<std::uint8_t>(103 + l * 25 / h), static_cast<std::uint8_t>(48 + l * 10 / h),
                               255);
        // SDL draws both end points of a line, hence the - 1 to stay within the width.
        SDL_RenderDrawLine(renderer, x, y + l, x + w - 1, y + l);
    }
    OutlineRect(renderer, dialog, kExtraOuterLine);
    OutlineRect(renderer, Inset(dialog, 2), kExtraOuterLine);
    OutlineRect(renderer, Inset(dialog, 4), kExtraInnerLine);
    const SDL_Rect title{x + 15, y + 13, w - 30, 36};
    FillRect(renderer, title, kExtraTitleFill);
    OutlineRect(renderer, title, kExtraTitleLine);
    const SDL_Rect box{x + 24, y + 58, w - 48, 213};
    FillRect(renderer, box, kExtraBoxFill);
    OutlineRect(renderer, box, kExtraBoxLine);
    OutlineRect(renderer, Inset(box, 2), kExtraBoxInnerLine);

    constexpr std::string_view kTitle = "OPTION TAMBAHAN";
    // Half of the space the measured title leaves over goes to its left, so the title stays
    // centred if its text changes.
    DrawBitmapText(ui, renderer, kTitle, x + (w - MeasureBitmapText(ui, kTitle)) / 2, y + 24, kExtraTitle, true);
    for (std::size_t i = 0; i < kCustomOptionCount; ++i) {
        const std::int32_t row_y = y + 78 + 28 * static_cast<std::int32_t>(i);
        const bool on = ui.control_options.custom_options[i];
        DrawBitmapText(ui, renderer, kExtraOptionLabels[i], x + 42, row_y, kExtraRowText, false);
        // Both places get the off frame first and the chosen one is then covered by the on frame.
        // The order matters: drawn the other way round, the off frame would lie over the choice.
        DrawMark(ui, renderer, kMarkOff, x + 225, row_y + 1);
        DrawMark(ui, renderer, kMarkOff, x + 282, row_y + 1);
        DrawMark(ui, renderer, kMarkOn, x + (on ? 225 : 282), row_y + 1);
        DrawBitmapText(ui, renderer, "ON", x + 240, row_y, kExtraRowText, false);
        DrawBitmapText(ui, renderer, "OFF", x + 297, row_y, kExtraRowText, false);
    }
}

// The profile text broken by character at the line width; a line feed ends a line. Seven lines show; the caret
// follows the last line only when the text ends within them.
void DrawProfileText(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    const SDL_Rect clip{dialog.x + 39, dialog.y + 73, 236, 100};
    SDL_RenderSetClipRect(renderer, &clip);
    const std::string_view text = ui.profile_edit_text;
    std::int32_t n = 0;
    std::string line;
    // Draws one finished line and counts it in n, which serves both as the line's position (14
    // pixels each) and as the limit checked in the loop.
    const auto draw_line = [&](std::string_view shown) {
        DrawBitmapText(ui, renderer, shown, dialog.x + 41, dialog.y + 75 + 14 * n, kProfileText, false);
        ++n;
    };
    bool complete = true;
    for (const char c : text) {
        if (c == '\n') {
            draw_line(line);
            line.clear();
        } else {
            line.push_back(c);
            // The width is tested after each added character. On overflow that character is taken
            // back, the line is drawn and the character opens the next one. The size test lets a
            // single glyph wider than the line stand alone, where otherwise an empty line would be
            // drawn before it.
            if (line.size() > 1 && MeasureBitmapText(ui, line) > kSettingsProfileLineWidth) {
                line.pop_back();
                draw_line(line);
                line.assign(1, c);
            }
        }
        // Stops as soon as seven lines are drawn, so hidden text is not measured. Six line feeds
        // still leave room for a last line with the caret; a seventh ends the drawing without one.
        if (n == kProfileVisibleLines) {
            complete = false;
            break;
        }
    }
    if (complete) {
        // The caret is added after wrapping and does not count towards the line width, so it never
        // pushes text onto another line.
        if (ui.editor_button_focus == -1) line.push_back('|');
        draw_line(line);
    }
    SDL_RenderSetClipRect(renderer, nullptr);
}

}  // namespace

void DrawVolumeSliderThumb(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog, std::int32_t row,
                           std::int32_t volume) {
    // The clamp keeps the thumb on its track for any stored volume. Volume 64 puts its left edge
    // at 88 + 64 * 217 / 128 = 196 and volume 128 at 305. The thumb is 13 wide, so its middle
    // pixel lies at 94 for volume 0, which is where VolumeForSliderOffset starts counting.
    const std::int32_t v = std::clamp(volume, 0, kVolumeMaximum);
    DrawInterfaceImage(
        ui, renderer, kThumbSet, kSettingsThumbFrame,
        {dialog.x + 88 + v * kVolumeSliderSpan / kVolumeMaximum, dialog.y + row, kThumbSize, kThumbSize});
}

void DrawSettingsDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog) {
    switch (ui.dialog_kind) {
        case DialogKind::FriendList:
            DrawFriendFields(ui, renderer, dialog);
            return;
        case DialogKind::SoundSettings:
            DrawSoundMarks(ui, renderer, dialog);
            return;
        case DialogKind::Options:
            DrawOptionMarks(ui, renderer, dialog);
            return;
        case DialogKind::ExtraOptions:
            DrawExtraOptions(ui, renderer, dialog);
            return;
        case DialogKind::SpellMacros:
        case DialogKind::WordMacros:
            DrawMacroFields(ui, renderer, dialog);
            return;
        case DialogKind::ProfileText:
            DrawProfileText(ui, renderer, dialog);
            return;
        default:
            return;
    }
}
