// Drawing one frame into the 704x480 logical target and presenting it. The logical picture is doubled into the
// 1408x960 presentation target, which is copied with linear filtering into the letterbox of the window, so that
// pixel art stays sharp at the usual window sizes.
#pragma once

#include <SDL.h>

inline constexpr SDL_Color kFrameClearColour{8, 10, 14, 255};

// Binds the logical target and clears it. Outside the login pages the interface frame texture (may be null) is
// drawn centred in its own size.
void DrawLogicalFrame(SDL_Renderer* renderer, SDL_Texture* logical_target, SDL_Texture* frame_texture,
                      bool login_active);

// Composes the presentation target from the logical one and copies it into the window's letterbox; presenting
// is left to the caller, which times it.
void ComposeWindowFrame(SDL_Renderer* renderer, SDL_Texture* logical_target, SDL_Texture* presentation_target);
