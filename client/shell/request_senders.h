// The frame loop's side of the requests the interface queues: it takes each one-shot request out of the interface
// and sends it, and tells the player when it cannot go out. The interface itself never touches the connection.
// A request that cannot be sent is not kept; the taker has already cleared it.
#pragma once

#include <cstdint>

#include "client/data/audio.h"
#include "client/session/server_connection.h"
#include "client/session/world_state.h"
#include "client/ui/ui_state.h"

// What the option dialogs changed, each part on its own: the friend list, the own profile text and a server option
// go to the map server; the custom and sound options are saved on this computer (the sound values applied, a
// music restart or pause carried out). Runs once a frame outside the login pages and after a dialog button.
// `connection` may be null.
void SendPendingOptionChanges(UiState& ui, ServerConnection* connection, WorldState& world, AudioManager& audio);

// The use request of inventory slot 1..52 when it holds an item; a refusal or no connection is told in the notice
// log. `connection` may be null.
void SendItemUse(UiState& ui, ServerConnection* connection, std::int32_t slot);
