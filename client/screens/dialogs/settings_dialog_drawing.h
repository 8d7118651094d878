// The contents of the settings dialogs (kinds 23..29) that DrawActiveDialog draws between the kind's frame image
// and its buttons: the friend and macro fields with the focused field's "_", the option marks of the options and
// sound pages, the sound page's two slider thumbs, the painted additional options page and the profile text.
#pragma once

#include <SDL.h>

#include <cstdint>

struct UiState;

inline constexpr const char* kRadioButtonSet = "RADIOBUT";
inline constexpr std::int32_t kSettingsProfileLineWidth = 232;
inline constexpr std::int32_t kProfileVisibleLines = 7;

// The contents of the active settings kind at the dialog rectangle; nothing for other kinds.
void DrawSettingsDialog(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog);

// One thumb of the sound dialog's volume sliders, for a volume (clamped to 0..128) on the slider whose top lies
// `row` pixels below the dialog's top.
void DrawVolumeSliderThumb(UiState& ui, SDL_Renderer* renderer, const SDL_Rect& dialog, std::int32_t row,
                           std::int32_t volume);
