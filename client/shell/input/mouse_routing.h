// The mouse of the game screen. Each kind of event has a chain of receivers (interface, world and market
// operations) asked in a fixed order until one takes it: the wheel, the left button's release, motion, and the
// presses of the right and the left button. The chains decide what a click means: a scroll bar, a text field, a
// dialog, the button row, the side panel, an inventory or spell slot, an entity in the map view or a walking
// destination. Requests go out through the connection's senders and request_senders.h; a refusal is told in the
// notice log. Every point is a point of the 704x480 logical screen; one outside it (the letterbox's bars) is taken
// by no receiver.
#pragma once

#include <SDL.h>

#include <cstdint>

struct ClientRun;

// A wheel turn, a left release, motion or a button press of the game screen goes to its chain; false for every
// other event. A wheel turn acts where the pointer is when the event is handled.
bool RouteGameMouse(ClientRun& run, const SDL_Event& event);

// Lines a wheel event scrolls: three a notch, positive upwards, a flipped wheel turned back.
std::int32_t WheelSteps(const SDL_MouseWheelEvent& wheel);

// The chains themselves, at a logical point.
void RouteGameWheel(ClientRun& run, SDL_Point point, std::int32_t steps);
void RouteGameLeftRelease(ClientRun& run, SDL_Point point);
void RouteGameMotion(ClientRun& run, SDL_Point point, bool left_held);
void RouteGameRightPress(ClientRun& run, SDL_Point point);
// `clicks`: SDL's click count of the press. A double click on a list row or an item counts only while both presses
// fell on the same row or item, as it showed at the first (double_click.h); a press that no row or item takes ends
// the run.
void RouteGameLeftPress(ClientRun& run, SDL_Point point, std::int32_t clicks);
