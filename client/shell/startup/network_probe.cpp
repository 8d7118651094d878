/*
 * Polls one login until the session's packet counters show that the world has arrived. Pumping the
 * connection hands packets to the dispatch callback, which feeds the session; the loop and both
 * outcome messages then read the session's counters. The callback is therefore installed before
 * the login starts, and the session's world pointer must be set, because the success report reads
 * through it.
 */
#include "client/shell/startup/network_probe.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>

#include "client/session/connection/login_handshake.h"
#include "client/session/connection/server_connection.h"
#include "client/session/packets/session_wiring.h"
#include "client/session/walking/local_walking.h"
#include "client/session/world/entity_model.h"
#include "common/terminal_text.h"
#include "platform/process.h"
#include "platform/quit_request.h"

namespace {

std::uint64_t Count(const ProtocolSession& session, SessionCounter counter) {
    return GetSessionCounters(session)[static_cast<std::size_t>(counter)];
}

// One packet of each kind is enough, in whatever order they come; with a map and a position but no
// region the probe keeps waiting.
bool WorldReached(const ProtocolSession& session) {
    return Count(session, SessionCounter::Maps) > 0 && Count(session, SessionCounter::Positions) > 0 &&
           Count(session, SessionCounter::Regions) > 0;
}

void PrintReport(const ServerConnection& connection, const ProtocolSession& session) {
    const WorldState& world = *session.world;
    std::printf("NETWORK-PROBE OK: %s map=%d position=%d,%d regions=%llu cells=%llu characters=%zu fastMove=%s\n",
                TerminalText(GetConnectionStatusText(connection)).c_str(), session.map_id, world.local.x, world.local.y,
                static_cast<unsigned long long>(Count(session, SessionCounter::Regions)),
                static_cast<unsigned long long>(Count(session, SessionCounter::Cells)), GetCharacters(world).size(),
                IsStepTrackingOff(world) ? "on" : "off");
    // Nothing is pumped after the world was reached, so a name that would arrive later is not
    // waited for and its creature is left out.
    for (const CreatureEntity& creature : GetCreatures(world)) {
        if (!creature.name.empty()) {
            std::printf("NPC-METADATA: id=%x name=%s\n", creature.id, TerminalText(creature.name).c_str());
        }
    }
}

}  // namespace

int RunNetworkProbe(const CommandLineOptions& options, ProtocolSession& session) {
    if (options.server.empty()) {
        std::fputs("NETWORK-PROBE FAILED: --server wajib diberikan.\n", stderr);
        return 1;
    }
    const std::unique_ptr<ServerConnection> connection = CreateServerConnection();
    connection->abandon_wait = [] { return platform::QuitRequested(); };
    // Either option alone triggers the override, so a port can be passed with an empty server name
    // and a name with port 0. The clamp keeps the cast from wrapping: 70000 becomes 65535, not
    // 4464.
    if (!options.map_server.empty() || options.map_port != 0) {
        SetMapServerOverride(*connection, options.map_server,
                             static_cast<std::uint16_t>(std::clamp(options.map_port, 0, 65535)));
    }
    SetPacketCallback(*connection, MakePacketDispatch(session, stderr));
    std::string error;
    if (!StartLogin(*connection, options.server, static_cast<std::uint16_t>(std::clamp(options.port, 1, 65535)),
                    options.username, options.password, error)) {
        PrintTerminalLine(stderr, "NETWORK-PROBE FAILED: " + error);
        return 1;
    }
    // The clock starts after StartLogin has returned, so time spent inside that call does not
    // shorten the wait.
    const std::uint64_t start = platform::MonotonicMs();
    while (!WorldReached(session) && !platform::QuitRequested() &&
           platform::MonotonicMs() - start < kNetworkProbeTimeoutMs) {
        PumpNetwork(*connection);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The outcome follows from the counters, not from why the loop ended: a region that came with
    // the last pump before the timeout still counts as success.
    const bool reached = WorldReached(session);
    if (reached) {
        PrintReport(*connection, session);
    } else {
        std::fprintf(stderr, "NETWORK-PROBE FAILED: %s map=%llu position=%llu regions=%llu\n",
                     TerminalText(GetConnectionStatusText(*connection)).c_str(),
                     static_cast<unsigned long long>(Count(session, SessionCounter::Maps)),
                     static_cast<unsigned long long>(Count(session, SessionCounter::Positions)),
                     static_cast<unsigned long long>(Count(session, SessionCounter::Regions)));
    }
    // Closed after the messages, which read the status text from this connection.
    CloseConnection(*connection);
    return reached ? 0 : 1;
}
