// The rule every request sender of the map server shares: nothing goes out unless the connection is on the map
// server with an open socket and the builder produced a frame; then the frame goes out whole or not at all.
#pragma once

#include "client/session/connection/packet_frame.h"
#include "client/session/connection/server_connection.h"

// False without sending for no map-server connection or an empty frame; otherwise whether every byte went out.
// Reports nothing: what the player sees of a refusal is the caller's to decide.
bool SendMapRequest(ServerConnection& connection, const PacketFrame& frame);
