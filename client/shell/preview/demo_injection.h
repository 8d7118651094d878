// Sample packet sets fed into the live session through ApplyServerPacket, exactly as the server's packets are:
// the demo world for --packet-demo and --self-test (before the interface exists, so only the world changes), the
// demo items and spells, and the 52 full item and spell slots with a 22-player user list once the interface is
// there. Each injector stops at the first packet the dispatcher refuses and returns false with the dispatcher's
// text; the packets before it stay applied and the rest are not sent.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "client/session/packets/protocol_session.h"
#include "client/session/world/world_state.h"
#include "client/shell/preview/sample_packets.h"

inline constexpr std::uint32_t kDemoOwnId = 0x2000;
inline constexpr std::uint32_t kDemoCreatureId = 4097;
inline constexpr std::uint32_t kDemoGroundItemId = 4098;
inline constexpr std::uint32_t kDemoGuardId = 4099;
inline constexpr std::uint32_t kDemoDisguisedId = 4100;

// Nine packets around the local character's cell (X, Y): a creature at X+3 that steps down once and shows a
// 67 % health bar, a ground item at (X-3, Y+2), a named character at (X+2, Y+2), a disguised one at (X-2, Y+2),
// the own look and then the own id 0x2000, and the own action 6 for 400 ms. Cells are cut to 16 bits, never
// clamped: at X = 2 the ground item lies at x 65535.
bool InjectDemoWorldPackets(ProtocolSession& session, WorldState& world, std::string& error);
// Twenty named items in slots 1..20 and seventeen spells in slots 1..17.
bool InjectDemoItemsAndSpells(ProtocolSession& session, std::string& error);
// The user list (0x36) of the self-test: 22 players, 231 bytes.
SamplePayload BuildSelfTestUserListPacket();
// Every item and spell slot ("Item slot a" .. "Item slot Z", likewise spells), then the user list of 22 players.
bool InjectSelfTestSlotsAndUserList(ProtocolSession& session, std::string& error);
// One spell timer (0x3A): the name cut to 255 bytes and the seconds. What the dispatcher says is left to the
// error text; the timers preview page does not act on it.
void InjectSampleTimerPacket(ProtocolSession& session, std::string& error, std::string_view name,
                             std::uint32_t seconds);
