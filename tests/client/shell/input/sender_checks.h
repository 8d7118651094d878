// What the tests of the request senders and the key bindings read back: the notice log as one text, a frame
// decoded as the server reads it, and a connection in each state a sender must tell apart.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "client/data/maps/map_grid.h"
#include "client/session/connection/packet_frame.h"
#include "client/session/requests/world_requests.h"
#include "client/session/world/entity_model.h"
#include "client/session/world/local_placement.h"
#include "client/ui/state/ui_state.h"
#include "tests/client/session/wire.h"

// The notice log's display lines joined again with the spaces the wrapping took.
inline std::string Notices(const UiState& ui) {
    std::string all;
    for (const std::string& line : ui.notice_log) all += (all.empty() ? "" : " ") + line;
    return all;
}

// The opcodes of the packets sent, in order.
inline std::vector<std::uint8_t> Opcodes(const std::vector<RecordedPacket>& packets) {
    std::vector<std::uint8_t> opcodes;
    for (const RecordedPacket& packet : packets) opcodes.push_back(packet.opcode);
    return opcodes;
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

// The own character's id.
inline constexpr std::uint32_t kOwn = 8192;

// The targets the targeting tests aim at: a player beside the own character and a wolf two cells below it.
inline constexpr std::uint32_t kFriend = 12545;
inline constexpr std::uint32_t kWolf = 0xC0000010;

// A 64x64 map with the own character at 32,32, the friend at 33,32 and the wolf at 32,34.
inline void PlaceFriendAndWolf(WorldState& world, WorldView& view) {
    ConstructWorldState(world, view);
    std::string error;
    EXPECT_TRUE(ResizeMapGrid(view.map_grid, 64, 64, error)) << error;
    SetLocalPosition(world, 32, 32);
    CharacterEntity character = ConstructCharacterEntity();
    character.id = kFriend;
    character.x = character.previous_x = 33;
    character.y = character.previous_y = 32;
    AddOrUpdateCharacter(world, character);
    CreatureEntity creature;
    creature.id = kWolf;
    creature.x = creature.previous_x = 32;
    creature.y = creature.previous_y = 34;
    AddOrUpdateCreature(world, creature);
}
