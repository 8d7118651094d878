// A capture run draws one frame, and its picture must come out the same on every run: no time passes for what it
// draws, the mouse counts as outside its hidden window (a page places the pointer itself where it needs one), and
// it neither waits for the frame budget nor logs itself as slow. Any other run reads SDL's clock and mouse. The
// frame loop and the drawing ask these, so that a live frame reads as the game's.
#pragma once

#include <cstdint>

struct ClientRun;

// The clock the frame's animations run on: SDL's ticks, or 0 in a capture run.
std::uint64_t AnimationClock(const ClientRun& run);

// The mantle and head studies' clock: a capture run shows the moment --animation-ms (at least 0) names; any other
// run the frame's animation clock.
std::uint64_t StudyClock(const ClientRun& run);

// Whether the frame stands still: a capture run's one frame reads no mouse (no pointer, no hidden system cursor,
// no minimap read-out), has nothing made ready ahead of it, and neither waits out the frame budget nor logs itself
// as slow.
bool HoldsFrameStill(const ClientRun& run);

// The pointer that a capture page places itself (the group markers' hover pages point at a name tag); nothing on
// other pages and in other runs.
void PlacePagePointer(ClientRun& run);

// Whether the interface texts drawn at window resolution go into the logical picture instead, at scale 1: in a
// capture of a page other than the HD capture pages, whose 704x480 picture would otherwise miss them.
bool WindowLayerInLogicalPicture(const ClientRun& run);
