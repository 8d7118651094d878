/*
 * Checks the connection, then the frame, so refused requests never reach SendFrame.
 */
#include "client/session/requests/map_request.h"

bool SendMapRequest(ServerConnection& connection, const PacketFrame& frame) {
    return IsMapConnected(connection) && !frame.empty() && SendFrame(connection, frame);
}
