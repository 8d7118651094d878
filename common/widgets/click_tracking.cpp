/*
 * Decides from single mouse events whether a control was clicked. The press and the release arrive
 * in separate calls, so the caller must pass the same `pressed` variable each time.
 */
#include "common/widgets/click_tracking.h"

namespace widgets {

bool EventInside(const SDL_Rect& rect, const SDL_Event& event) {
    SDL_Point point{};
    if (event.type == SDL_MOUSEMOTION) {
        point = {event.motion.x, event.motion.y};
    } else if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) {
        point = {event.button.x, event.button.y};
    } else {
        return false;
    }
    return SDL_PointInRect(&point, &rect) == SDL_TRUE;
}

bool TrackClick(const SDL_Rect& rect, bool enabled, bool& pressed, const SDL_Event& event) {
    if (!enabled) {
        // Disarms a control that is disabled while held, so a release after it is enabled again
        // does not count as a click.
        pressed = false;
        return false;
    }
    bool left = (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) &&
                event.button.button == SDL_BUTTON_LEFT;
    if (event.type == SDL_MOUSEBUTTONDOWN && left) {
        // A press outside also clears the armed state.
        pressed = EventInside(rect, event);
        return false;
    }
    if (event.type == SDL_MOUSEBUTTONUP && left) {
        // The armed state is read before it is cleared, and a release anywhere clears it.
        bool clicked = pressed && EventInside(rect, event);
        pressed = false;
        return clicked;
    }
    return false;
}

}  // namespace widgets
