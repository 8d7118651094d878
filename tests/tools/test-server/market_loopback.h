// A client logged in to the test server on loopback whose market panel is bound to the live callbacks as the
// client binds it, with the server's market packets applied through the dispatcher.
#pragma once

#include <string>
#include <vector>

#include "client/data/world/world_view.h"
#include "client/market/market_link.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "tests/tools/test-server/loopback.h"

struct MarketOverLoopback {
    Loopback loopback;
    WorldView view;
    WorldState world;
    ProtocolSession session;
    MarketPanel panel;
    std::vector<std::string> errors;  // what the dispatcher refused of the server's market packets

    explicit MarketOverLoopback(const std::string& script) : loopback(script) {
        ConstructWorldState(world, view);
        ConstructProtocolSession(session, world);
        InstallLiveMarketCallbacks(panel, session, loopback.client);
        SetPacketCallback(*loopback.client, [this](std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
            loopback.packets.push_back({opcode, payload});
            std::string error;
            if (opcode == 0x90 && !ApplyServerPacket(session, opcode, payload, error)) errors.push_back(error);
        });
        testing::internal::CaptureStdout();
        EXPECT_TRUE(loopback.LogIn());
        testing::internal::GetCapturedStdout();
    }
    MarketOverLoopback(const MarketOverLoopback&) = delete;
    MarketOverLoopback& operator=(const MarketOverLoopback&) = delete;
};
