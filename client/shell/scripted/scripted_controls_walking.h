// The controls pages about walking: the walking poses of the own or a remote character with the look of the
// command line, a remote walker whose repeated walk update must not jerk it, the arrow keys against a step that
// awaits the server, overlapping and tapped arrows, and the right-click walk around a wall (also re-aimed while a
// step runs). Each page builds its own small open map; the arrow and mouse events go through the ordinary routing.
#pragma once

#include <cstdint>
#include <string_view>

struct ClientRun;
struct WorldState;

// A map of the size whose every cell has arrived and is open ground, except the cells `wall` names; the local
// character stands on (x, y). The preview map is never saved as a map cache.
void MakePreviewMap(WorldState& world, std::int32_t width, std::int32_t height, std::int32_t x, std::int32_t y,
                    bool (*wall)(std::int32_t x, std::int32_t y) = nullptr);

bool TakesWalkingPage(std::string_view page);
void SetUpWalkingPage(ClientRun& run);
// The re-aimed right-click walk checks the click before the frame's walking and lets the running step arrive.
void RunWalkingPageInFrame(ClientRun& run);
void CheckWalkingPage(ClientRun& run);
