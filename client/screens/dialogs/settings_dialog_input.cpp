/*
 * Turns a press or a slider drag on a settings page into changes of ControlOptions and of the
 * field focus. ClickSettingsDialog converts the point to dialog-relative offsets once and passes
 * them to the handler of the open kind, which returns whether it took the press. Handlers write
 * the value and, where others must act on it, raise a changed flag or set a pending request. Some
 * values appear on two pages, so the options and sound handlers update each other's copies. A
 * press on a volume slider also marks it as held, which DragVolumeSlider relies on.
 */
#include "client/screens/dialogs/settings_dialog_input.h"

#include <algorithm>
#include <array>

#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/settings_dialogs.h"
#include "client/ui/state/control_options_file.h"
#include "client/ui/state/server_options.h"
#include "client/ui/state/ui_state.h"

namespace {

// Both ends belong to the range, so neighbouring areas are written as 256..276 and 277..297,
// without a shared pixel.
bool Within(std::int32_t value, std::int32_t low, std::int32_t high) {
    return value >= low && value <= high;
}

// The server option each options-page row asks for when it changes; 0 for the rows kept on this side.
// Row 6, fast move, asks through ChooseFastMove.
constexpr std::array<std::uint8_t, kOptionRowCount> kOptionRowCodes{0, 13, 5, 6, 0, 4, 0, 0, 0, 0, 0, 0};

bool ClickExtraOptions(ControlOptions& options, std::int32_t dx, std::int32_t dy) {
    if (!Within(dy, 70, 265)) return false;
    // Seven rows of 28 pixels fill 70..265 exactly; dy = 265 gives 195 / 28 = 6, the last row.
    const auto row = static_cast<std::size_t>(std::min((dy - 70) / 28, 6));
    const bool was = options.custom_options[row];
    // A press on the ON or OFF area sets that value, and a press elsewhere on the row flips the
    // current one.
    const bool value = Within(dx, 221, 272) ? true : Within(dx, 278, 333) ? false : !was;
    options.custom_options_changed = true;
    // Fast move goes through ChooseFastMove here as in SetOptionRow, so both pages change it by
    // the same path.
    if (row == kFastMove) {
        ChooseFastMove(options, value);
    } else {
        options.custom_options[row] = value;
    }
    return true;
}

bool ClickFriendList(UiState& ui, std::int32_t dx, std::int32_t dy) {
    if (!Within(dy, 91, 298) || !(Within(dx, 85, 197) || Within(dx, 230, 342))) return false;
    const auto row = static_cast<std::uint64_t>(std::min((dy - 91) / 21, 9));
    // 206 lies in the gap between the two columns. A press at dx 240, dy 160 gives row 69 / 21 = 3
    // and so field 13.
    ui.control_options.friend_focus = row + (dx >= 206 ? 10 : 0);
    // -1 takes the focus off the dialog's buttons; the drawing shows the field mark or caret only
    // then.
    ui.editor_button_focus = -1;
    return true;
}

bool ClickMacros(UiState& ui, std::int32_t dx, std::int32_t dy) {
    if (!Within(dx, 118, 306) || !Within(dy, 89, 302)) return false;
    // The area is slightly taller than ten rows: dy 299..302 would give row 10, and the minimum
    // keeps those presses on the last field.
    ui.settings_focus = static_cast<std::uint64_t>(std::min((dy - 89) / 21, 9));
    ui.editor_button_focus = -1;
    return true;
}

bool ClickProfileText(UiState& ui, std::int32_t dx, std::int32_t dy) {
    if (!Within(dx, 35, 278) || !Within(dy, 70, 176)) return false;
    ui.editor_button_focus = -1;
    return true;
}

void SetOptionRow(UiState& ui, std::size_t row, bool on) {
    ControlOptions& options = ui.control_options;
    // A row is tied to its switch by a pointer to member. The row with a null entry has no switch
    // in OptionRows and is handled as fast move; it must return here, since the pointer is used
    // below.
    bool OptionRows::*const shown = kOptionRowSwitches[row];
    if (shown == nullptr) {
        ChooseFastMove(options, on);
        return;
    }
    options.option_rows.*shown = on;
    options.pending_option_request = kOptionRowCodes[row];
    if (shown == &OptionRows::double_click || shown == &OptionRows::enter_to_talk) {
        // A write that fails is queued again by the next save of any cause.
        QueueControlOptionsSave(ui);
    } else if (shown == &OptionRows::music) {
        // This page knows only on and off, while the sound page has three qualities: on becomes 2
        // and off becomes 0. ClickSound keeps the reverse, with the music row on for any quality
        // but 0.
        options.audio_music_quality = on ? 2 : 0;
        options.audio_effects = options.option_rows.sound_effects;
        options.sound_settings_changed = true;
    } else if (shown == &OptionRows::sound_effects) {
        options.audio_effects = on;
        options.sound_settings_changed = true;
    }
}

bool ClickOptions(UiState& ui, std::int32_t dx, std::int32_t dy) {
    if (Within(dy, 78, 245) && Within(dx, 222, 318)) {
        const auto row = static_cast<std::size_t>(std::min((dy - 78) / 14, 11));
        const bool on = dx < 268;
        // A press on the side already chosen is still taken, but it sends no request and starts no
        // save.
        if (IsOptionRowOn(ui.control_options, row) != on) SetOptionRow(ui, row, on);
        return true;
    }
    // The four links below the rows share one horizontal range and follow each other every 21
    // pixels.
    if (!Within(dx, 119, 288)) return false;
    if (Within(dy, 256, 276)) {
        OpenMacroDialog(ui, false);
    } else if (Within(dy, 277, 297)) {
        OpenMacroDialog(ui, true);
    } else if (Within(dy, 298, 318)) {
        OpenFriendListDialog(ui);
    } else if (Within(dy, 319, 339)) {
        OpenProfileTextDialog(ui);
    } else {
        return false;
    }
    return true;
}

bool ClickSound(ControlOptions& options, std::int32_t dx, std::int32_t dy) {
    if (Within(dx, 94, 311) && (Within(dy, 124, 143) || Within(dy, 187, 206))) {
        const bool effects = dy <= 143;
        // Marks the slider as held, 1 for effects and 2 for music, so that DragVolumeSlider knows
        // which volume to move; 0 means none. The volume jumps to the pressed point at once.
        options.volume_slider_drag = effects ? 1 : 2;
        (effects ? options.audio_effects_volume : options.audio_music_volume) = VolumeForSliderOffset(dx);
        options.sound_settings_changed = true;
        return true;
    }
    if (Within(dy, 92, 115) && Within(dx, 98, 302)) {
        const bool on = dx < 196;
        // The comparison is with the server's value, not the local one: choosing what the server
        // already has asks for nothing, yet the local values are still written.
        if (on != options.server_audio_effects) options.pending_option_request = 13;
        options.audio_effects = on;
        options.option_rows.sound_effects = on;
        options.sound_settings_changed = true;
        return true;
    }
    if (Within(dy, 151, 173) && Within(dx, 96, 295)) {
        // The limits 151 and 224 lie between the places where DrawSoundMarks puts its three marks
        // (109, 182 and 250).
        const std::int32_t quality = dx < 151 ? 0 : dx < 224 ? 1 : 2;
        options.audio_music_quality = quality;
        options.option_rows.music = quality != 0;
        options.sound_settings_changed = true;
        return true;
    }
    if (Within(dy, 198, 227) && Within(dx, 84, 202)) {
        options.audio_source = dy >= 214 ? 1 : 0;
        return true;
    }
    if (Within(dy, 278, 312) && Within(dx, 83, 311)) {
        // Builds the two bits that DrawSoundMarks takes apart: a press at dx 200, dy 300 gives 2 +
        // 1 = 3.
        options.audio_mode = (dx >= 190 ? 2 : 0) + (dy >= 296 ? 1 : 0);
        return true;
    }
    if (Within(dy, 315, 337)) {
        std::int32_t restart = 0;
        if (Within(dx, 92, 165)) {
            restart = 1;
        } else if (Within(dx, 168, 238)) {
            restart = 2;
        } else if (Within(dx, 241, 313)) {
            restart = 3;
        } else {
            // The gaps between the three areas, such as dx 166 and 167, take no press and leave
            // the options untouched.
            return false;
        }
        options.sound_restart = restart;
        options.sound_settings_changed = true;
        return true;
    }
    return false;
}

// A point's offset from the dialog's edge, kept far outside every area instead of overflowing.
std::int32_t DialogOffset(std::int32_t point, std::int32_t edge) {
    constexpr std::int64_t kFar = 1 << 20;
    // The subtraction is done in 64 bits because point - edge may not fit in 32, as with
    // 2147483647 and -100; the clamp then makes the result 1048576.
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(std::int64_t{point} - edge, -kFar, kFar));
}

}  // namespace

std::int32_t VolumeForSliderOffset(std::int64_t dx) {
    // Multiplying before dividing keeps the precision: dx = 200 gives 106 * 128 / 217 = 62, and dx
    // = 311 gives exactly 128. Points left of the start come out at or below zero and are clamped
    // to 0.
    const std::int64_t value = (dx - kVolumeSliderStart) * kVolumeMaximum / kVolumeSliderSpan;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, 0, kVolumeMaximum));
}

bool ClickSettingsDialog(UiState& ui, std::int32_t x, std::int32_t y) {
    if (!IsDialogKindIn(ui.dialog_kind, DialogKind::FriendList, DialogKind::ProfileText)) return false;
    const SDL_Rect dialog = GetDialogRect(ui);
    const std::int32_t dx = DialogOffset(x, dialog.x);
    const std::int32_t dy = DialogOffset(y, dialog.y);
    switch (ui.dialog_kind) {
        case DialogKind::FriendList:
            return ClickFriendList(ui, dx, dy);
        case DialogKind::SoundSettings:
            return ClickSound(ui.control_options, dx, dy);
        case DialogKind::Options:
            return ClickOptions(ui, dx, dy);
        case DialogKind::ExtraOptions:
            return ClickExtraOptions(ui.control_options, dx, dy);
        case DialogKind::SpellMacros:
        case DialogKind::WordMacros:
            return ClickMacros(ui, dx, dy);
        case DialogKind::ProfileText:
            return ClickProfileText(ui, dx, dy);
        default:
            return false;
    }
}

void DragVolumeSlider(UiState& ui, std::int32_t x) {
    ControlOptions& options = ui.control_options;
    // The kind is tested as well as the held slider, so a value left in volume_slider_drag moves
    // nothing on another page.
    if (options.volume_slider_drag == 0 || ui.dialog_kind != DialogKind::SoundSettings) return;
    const SDL_Rect dialog = GetDialogRect(ui);
    // Only x counts, so the pointer may leave the track vertically during a drag. The difference
    // is taken in 64 bits and cannot overflow.
    const std::int32_t volume = VolumeForSliderOffset(std::int64_t{x} - dialog.x);
    (options.volume_slider_drag == 1 ? options.audio_effects_volume : options.audio_music_volume) = volume;
    options.sound_settings_changed = true;
}
