// A session wired as the client's entry function wires it, for the benchmarks that feed it server packets: the
// world over its asset store, the interface, the effect player, and a map loader that sizes the map.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "client/data/sprites/effect_player.h"
#include "client/data/world/world_view.h"
#include "client/session/packets/protocol_session.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/world/streamed_map.h"
#include "client/ui/state/ui_state.h"

struct WiredSession {
    WorldView view;
    WorldState world;
    UiState ui;
    EffectPlayer effects;
    ProtocolSession session;

    WiredSession() {
        ConstructWorldState(world, view);
        ConstructProtocolSession(session, world);
        SetSessionUi(session, &ui);
        SetSessionEffects(session, &effects);
        SetMapLoaderCallback(session,
                             [this](std::int16_t, std::uint16_t width, std::uint16_t height, const std::string&,
                                    std::string& error) { return SetMapSize(world, width, height, error); });
    }
    ~WiredSession() { DestroyProtocolSession(session); }
    WiredSession(const WiredSession&) = delete;
    WiredSession& operator=(const WiredSession&) = delete;

    // For the packets that set the scene: one that fails ends the benchmark.
    void Apply(std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
        std::string error;
        if (!ApplyServerPacket(session, opcode, payload, error)) std::abort();
    }
};
