// The press-and-release logic that buttons and check boxes share: a click counts only when the left button went
// down and came up again inside the same control.
#pragma once

#include <SDL.h>

namespace widgets {

// Follows one mouse event for a control at `rect`. `pressed` is the control's armed state (shown pressed while
// the button is held inside). True when the event completed a click.
bool TrackClick(const SDL_Rect& rect, bool enabled, bool& pressed, const SDL_Event& event);

// True when the event is a mouse event whose position lies inside `rect`.
bool EventInside(const SDL_Rect& rect, const SDL_Event& event);

}  // namespace widgets
