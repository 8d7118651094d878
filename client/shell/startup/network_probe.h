// The network probe (--network-probe): logs in with the command line's server and account, waits until the map
// server has sent the map, the own position and map cells, prints one report line (and one line per named
// creature) and ends the run. It checks that a server speaks with this client, without a window.
#pragma once

#include <cstdint>
#include <string>

#include "client/session/packets/protocol_session.h"
#include "client/shell/settings/command_line.h"

// How long the probe waits for the map, the position and a region after the login started.
inline constexpr std::uint64_t kNetworkProbeTimeoutMs = 8000;

// Returns the run's exit code: 0 after "NETWORK-PROBE OK: ..." and the "NPC-METADATA: " lines on the standard
// output; 1 after a "NETWORK-PROBE FAILED: " line on the error stream (no server named, the login could not start,
// or the time ran out, whatever the server did). Packets go through the dispatcher into `session`, which must be
// linked to its peers.
int RunNetworkProbe(const CommandLineOptions& options, ProtocolSession& session);
