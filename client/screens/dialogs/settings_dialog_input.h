// The mouse inside the settings dialogs (kinds 23..29): presses on their rows, fields, links and sliders, and the
// volume slider following the pointer. Their buttons, dragging and closing are the dialog framework's
// (client/screens/dialogs/dialog_pointer.h); the state side is client/ui/dialogs/settings_dialogs.h.
#pragma once

#include <cstdint>

struct UiState;

// The volume sliders' travel, relative to the dialog: the value is (dx - start) x 128 / span, within 0..128.
inline constexpr std::int32_t kVolumeSliderStart = 94;
inline constexpr std::int32_t kVolumeSliderSpan = 217;
inline constexpr std::int32_t kVolumeMaximum = 128;

// A left-button press at a logical point while a settings dialog is open. True when the press was taken (also when
// the value it sets was already set); false, changing nothing, outside every active area and in other kinds.
// Changes raise the flags the frame loop hands on; only the options page's double-click and Enter-to-talk rows
// save the options file at once.
bool ClickSettingsDialog(UiState& ui, std::int32_t x, std::int32_t y);

// Pointer motion while a volume slider is held in the sound dialog: the held slider's volume follows x, clamped.
void DragVolumeSlider(UiState& ui, std::int32_t x);

// The volume a slider shows for a point dx pixels right of the dialog's left edge.
std::int32_t VolumeForSliderOffset(std::int64_t dx);
