// What the tests of the request senders and the key bindings read back: the notice log as one text, a frame
// decoded as the server reads it, and a connection in each state a sender must tell apart.
#pragma once

#include <memory>
#include <string>

#include "client/session/packet_frame.h"
#include "client/ui/ui_state.h"
#include "tests/client/session/wire.h"

// The notice log's display lines joined again with the spaces the wrapping took.
inline std::string Notices(const UiState& ui) {
    std::string all;
    for (const std::string& line : ui.notice_log) all += (all.empty() ? "" : " ") + line;
    return all;
}

inline RecordedPacket Decode(const PacketFrame& frame) {
    Packet packet;
    std::string error;
    EXPECT_TRUE(ParsePacketFrame(frame, packet, error)) << error;
    return {packet.opcode, packet.payload};
}

enum class Link { None, NotOnMapServer, OnMapServer, SendFails };

// No connection for Link::None; a send that fails finds the client's pipe full.
inline std::unique_ptr<Wire> MakeWire(Link link) {
    if (link == Link::None) return nullptr;
    auto wire = std::make_unique<Wire>(link == Link::NotOnMapServer ? ConnectionState::RequestSent
                                                                    : ConnectionState::MapServer);
    if (link == Link::SendFails) wire->FillClientPipe();
    return wire;
}
