// The presentation of a drawn frame. The 704x480 logical picture is doubled into the 1408x960 presentation target;
// where the HD world is in use it shows through there at its own resolution, with the interface laid over it again
// from the logical picture (the bands around the map view, every opaque interface image) and the HD portraits
// showing through their windows. The composed picture is stretched smoothly into the window's letterbox (on the
// software renderer by our own code, window_stretch.h, which takes a plain doubled picture straight from the
// logical target without drawing the doubling), where the interface texts, the side-panel icons, the legend
// symbols, the name tags, the damage numbers and the cursor are drawn at the window's own resolution. The captures
// of the run are taken on the way (capture_mode.h).
#pragma once

#include <SDL.h>

#include <vector>

#include "client/shell/frame/hd_layer_rects.h"

struct ClientRun;
struct FrameMarks;
struct WindowStretchCache;

// What the window's letterbox is stretched from: the composed presentation target, the logical target to be
// stretched as if doubled into it, or the HD layer to be composed by our own stretch from its parts (the HD world in
// `picture`, the interface rectangles of `copies` from `interface_picture`). Where SDL has to stretch, the doubling
// or the HD layer is drawn into the presentation target first.
struct PresentationSource {
    SDL_Texture* picture = nullptr;
    bool doubled = false;
    SDL_Texture* interface_picture = nullptr;
    HdLayerCopies copies;
};

// Copies a rectangle of the logical target to twice its coordinates in the bound target.
void BlitScaled2x(SDL_Renderer* renderer, SDL_Texture* logical_target, const SDL_Rect& rect);

// Doubles the logical target into the whole presentation target, which is left bound.
void DoubleIntoPresentationTarget(SDL_Renderer* renderer, SDL_Texture* logical_target,
                                  SDL_Texture* presentation_target);
// Whether our own stretch serves the window: the software renderer with a window surface (or the cache's windowless
// surface) of ARGB8888 or RGB888, and a presentation target that stretches smoothly. Other renderers stretch as SDL
// does.
bool OwnWindowStretchAvailable(SDL_Renderer* renderer, SDL_Texture* presentation_target,
                               const WindowStretchCache& cache);

// The source of a picture that is the logical target doubled: the logical target itself where our own stretch
// serves the window, else the presentation target with the logical target doubled into it (left bound).
PresentationSource DoubledLogicalSource(SDL_Renderer* renderer, SDL_Texture* logical_target,
                                        SDL_Texture* presentation_target, const WindowStretchCache& cache);

// Binds the window, blacks it where the letterbox leaves bars, and stretches the source into the letterbox: by our
// own stretch into the window surface where it serves (keeping the stretched picture in `cache`), else by SDL from
// the presentation target (doubling the logical target into it first where the source is doubled).
void CopyPresentationIntoWindow(SDL_Renderer* renderer, SDL_Texture* presentation_target,
                                const PresentationSource& source, WindowStretchCache& cache);

// Makes room in the window stretch (ReserveWindowStretch) for a frame of the login pages, or with `game_screen` for
// one of the game screen at the game window's size (the HD layer's sizes with the HD presentation), where our own
// stretch serves the window. Leaves the window bound.
void ReserveWindowStretchOfRun(ClientRun& run, bool game_screen);

// The whole composition of the presentation target: the doubled logical picture, the head-study figures of the
// new-character page, and the HD layer (or, with the HD profile but without HD presentation, the HD map view under
// the doubled frame picture and the map name banner), left bound. Returns what the window is stretched from: a plain
// doubled picture is not drawn where our own stretch serves the window (unless a capture saves it).
PresentationSource ComposePresentationTarget(ClientRun& run);

// The presentation of one frame: the composition, its captures, the copy into the window, the window-resolution
// interface layer (outside the login pages and the transfer screen; in capture mode only on HD capture pages),
// the window capture, and the present with its start and end taken.
void PresentFrame(ClientRun& run, FrameMarks& marks);
