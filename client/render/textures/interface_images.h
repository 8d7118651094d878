// Textures of the interface's pictures, made lazily from the image sets, pages and item icons that the asset load
// put into the interface state: one texture per set, frame and rule, per page, and per icon, dye and cycle phase.
// Nothing is evicted; everything lives until ReleaseUiTextures. A name not in the table, a frame beyond its set
// or a failed decode gives none and stores nothing, so the next call tries again. Every hit is two hash look-ups
// at most and allocates nothing.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>

#include "client/ui/state/ui_state.h"

// A frame of a set as stored. Only "MAIL" and "PARCEL" are cropped to the frame's own rectangle; the others are
// placed on their file's canvas.
SDL_Texture* GetInterfaceImageTexture(UiState& ui, SDL_Renderer* renderer, std::string_view set, std::uint64_t frame);

// Copies the whole frame texture into `destination` (the renderer's scaling); nothing when there is none.
void DrawInterfaceImage(UiState& ui, SDL_Renderer* renderer, std::string_view set, std::uint64_t frame,
                        const SDL_Rect& destination);

// A frame under the symbol rule, cached apart from the plain frames: for "SYMBOLS" cropped, with palette index 1
// transparent as well as 0; any other set as stored.
SDL_Texture* GetSymbolImageTexture(UiState& ui, SDL_Renderer* renderer, std::string_view set, std::uint64_t frame);

// A frame of "BUTT001" in the warm monochrome of disabled buttons: each visible pixel's luminance
// L = (30 R + 59 G + 11 B) / 100 becomes red 170 + 85 L / 255, green and blue 145 + 100 L / 255; alpha stays.
SDL_Texture* GetButtonFrameTexture(UiState& ui, SDL_Renderer* renderer, std::uint64_t frame);

// The texture of a named page picture, scaled nearest-pixel. A failed upload is stored as none and tried again.
SDL_Texture* GetRgbaImageTexture(UiState& ui, SDL_Renderer* renderer, std::string_view page);

// An item icon in a dye colour (palette shift colour x 8), at the palette's cycle phase of the interface clock
// (one step every 500 ms), cropped, its transparent pixels bled for linear scaling. `placement` gets the icon's
// size and offsets on every answer that has a texture.
SDL_Texture* GetItemIconTexture(UiState& ui, SDL_Renderer* renderer, std::uint16_t icon, std::uint8_t colour,
                                IconPlacement& placement);

// Registers the opaque parts of frame 0 of a set, drawn into `destination`, as occluders of the HD text pass:
// rectangles of opaque runs, a run merged with an identical run of the row above. The rectangles are worked out
// once per set and destination size.
void AddImageOcclusionRects(UiState& ui, std::string_view set, const SDL_Rect& destination);

// Release steps, each setting every handle it destroys to none and harmless to repeat: the three texture maps of
// every set (banks and occlusion runs stay); the item icon textures and their placements; the page textures and
// the pages themselves (the next asset load reads them again).
void ReleaseImageSetTextures(InterfaceImageCache& cache);
void ReleaseItemIconTextures(InterfaceImageCache& cache);
void ReleaseNamedImages(InterfaceImageCache& cache);
