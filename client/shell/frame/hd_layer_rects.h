// Where the HD layer's picture comes from, in rectangles of the 704x480 logical screen: the interface around and
// over the map view from the logical picture, the portrait windows from the HD world. The frame's drawing fills
// these parts of the logical picture and the presentation composes them.
#pragma once

#include <SDL.h>

#include <vector>

// The four interface bands around the map view of the logical screen.
inline constexpr SDL_Rect kInterfaceBands[] = {
    {0, 0, 704, 12}, {0, 372, 704, 108}, {0, 12, 14, 360}, {486, 12, 218, 360}};

// A logical rectangle at twice its coordinates.
SDL_Rect ScaleRect2x(const SDL_Rect& rect);

// What the HD layer takes from where, in logical rectangles: the interface rectangles come from the logical target
// (the four bands, then every occlusion rectangle), the portrait windows from the HD detail target; each lands at
// twice its coordinates. Empty rectangles are left out.
struct HdLayerCopies {
    std::vector<SDL_Rect> interface_rects;
    std::vector<SDL_Rect> portrait_rects;
};
HdLayerCopies ComputeHdLayerCopies(const std::vector<SDL_Rect>& occlusions, const std::vector<SDL_Rect>& portraits);
