/*
 * Builds the HD layer's two copy lists by filtering the given rectangles in their order;
 * overlapping or repeated ones are kept as they come.
 */
#include "client/shell/frame/hd_layer_rects.h"

#include <algorithm>
#include <iterator>

SDL_Rect ScaleRect2x(const SDL_Rect& rect) {
    return {rect.x * 2, rect.y * 2, rect.w * 2, rect.h * 2};
}

HdLayerCopies ComputeHdLayerCopies(const std::vector<SDL_Rect>& occlusions, const std::vector<SDL_Rect>& portraits) {
    HdLayerCopies copies;
    // A negative side counts as empty too, so no such rectangle reaches the copying.
    const auto keep = [](const SDL_Rect& rect) { return rect.w > 0 && rect.h > 0; };
    copies.interface_rects.assign(std::begin(kInterfaceBands), std::end(kInterfaceBands));
    std::copy_if(occlusions.begin(), occlusions.end(), std::back_inserter(copies.interface_rects), keep);
    std::copy_if(portraits.begin(), portraits.end(), std::back_inserter(copies.portrait_rects), keep);
    return copies;
}
