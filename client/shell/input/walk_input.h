// Walking as the frame loop drives it: one turn or step for a held arrow, a clicked route or the scripted walk of
// --movement-debug, the route walked cell by cell, and forgetting the walking keys. The turn and step themselves,
// with the eight-step limit, the region checksum and the tracking of unconfirmed steps, are WalkLocalCharacter's;
// whether the character may step now is IsReadyToStep's (local_walking.h).
#pragma once

#include <cstdint>

#include "client/session/connection/server_connection.h"
#include "client/session/walking/walk_sequence.h"
#include "client/session/world/world_state.h"
#include "client/shell/input/game_input_state.h"

// A turn when the character faces elsewhere, else a step in the direction; walking by arrow keys becomes active
// when a step started while an arrow is held. `connection` may be null.
WalkStepResult RequestWalkStep(GameInputState& input, WorldState& world, ServerConnection* connection,
                               std::int32_t direction);

// Forgets the walking keys: the newest arrow, the pending facing and every held arrow.
void ResetMovementInput(GameInputState& input);

// Drops a clicked route, found or still to be found.
void DropClickWalk(GameInputState& input);

// A press of an arrow key on the game screen: a clicked route is dropped, the key becomes the newest held arrow
// and asks for its turn or step at once. An idle character facing elsewhere only turns, and the key must then be
// held 250 ms before it walks; while a step runs or awaits its confirmation, the key's facing is kept for when
// the character stands. `now_ms` is the tick count the frame loop's walking reads; `connection` may be null.
void PressWalkArrow(GameInputState& input, WorldState& world, ServerConnection* connection, std::uint32_t key,
                    std::uint64_t now_ms);

// The held arrows' part of one frame, the only path of a held key: a facing kept while a step ran becomes a turn
// once the character stands (and is dropped while the game screen takes no walking), then the newest held arrow
// walks once its hold time is over. `interface_busy` as for WalkClickedPath; `arrows_walk`: false while the scripted
// walk of --movement-debug drives the character. `now_ms` as for PressWalkArrow.
void WalkHeldArrows(GameInputState& input, WorldState& world, ServerConnection* connection, bool interface_busy,
                    bool arrows_walk, std::uint64_t now_ms);

// The route of a right click, one frame's part of it: the path is found once, each step is checked on arrival,
// and the walk is dropped whenever something else takes over. `interface_busy`: a dialog or the market window is
// open, or text is expected. `maps_loaded` is the session's count of loaded maps.
void WalkClickedPath(GameInputState& input, WorldState& world, ServerConnection* connection, std::uint64_t maps_loaded,
                     bool interface_busy);

// The fixed walk of --movement-debug: after a second on the map server, ten steps left, left, up, up, right, right,
// right, down, down, left; a turn is repeated until it becomes a step.
struct MovementScript {
    bool started = false;
    std::uint64_t next_step_ms = 0;
    std::uint32_t index = 0;  // steps done
    std::uint64_t end_ms = 0;
};
inline constexpr std::uint32_t kMovementScriptSteps = 10;

// Runs while the connection is on the map server; `now_ms` is SDL's tick count. True once the walk is over (1.5 s
// after the tenth step, with no step running): the run then ends.
bool RunMovementScript(MovementScript& script, GameInputState& input, WorldState& world, ServerConnection& connection,
                       std::uint64_t now_ms);
