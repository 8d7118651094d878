// One walk input of the player (a held arrow key or the next cell of a clicked route), in the order that keeps
// the client and the map server in step: a turn goes out before the character turns, and a walk request before
// the predicted step starts, which is then remembered until the server confirms it.
#pragma once

#include <cstdint>

#include "client/session/connection/server_connection.h"
#include "client/session/world/world_state.h"

enum class WalkStepResult {
    Waiting,  // a step runs, eight wait for their confirmation, or the movement is locked
    Turned,   // the character only turned to the direction
    Stepped,  // a step started
    Blocked,  // the cell rules refuse the step
    NotSent,  // on the map server and the request could not go out: nothing changed
};

// A turn to the direction when the character faces elsewhere, else a step in it. `connection` may be null
// (offline); off the map server turns and steps happen locally only.
WalkStepResult WalkLocalCharacter(WorldState& world, ServerConnection* connection, std::int32_t direction);

// Turns the character to the direction, the turn sent first on the map server; false when it could not go out (the
// character then keeps its facing).
bool TurnLocalCharacter(WorldState& world, ServerConnection* connection, std::int32_t direction);
