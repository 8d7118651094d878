// The test server's side of trading with the sample player and of the item mix. The sample player (4099) answers
// an exchange request of client packet 0x4A: the start (action 0) with sub-type 0 of 0x42, every offered item and
// sum of money echoed on the player's side (sub-types 2 and 3), the player's OK with its confirmation and then the
// end (sub-type 5), and a cancel with sub-type 4. A mix request (0x6B) is answered with the removal of every
// ingredient (0x10), a new item in the first ingredient's slot (0x0F) and a notice (0x0A).
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/test-server/server_packets.h"

inline constexpr const char* kTestMixedItemName = "Ramuan Ungu";
inline constexpr std::uint16_t kTestMixedItemIcon = 117;

struct TestExchange {
    bool running = false;  // the sample player started an exchange with this client
};

// The packets that answer one 0x4A payload (none for one it does not take); `note` says what it did.
std::vector<ServerPacket> AnswerExchangeRequest(TestExchange& exchange, std::span<const std::uint8_t> request,
                                                std::string& note);

// The packets that answer one 0x6B payload: a count of 1..10 and that many slot and amount pairs, slots 1..52.
std::vector<ServerPacket> AnswerItemMixRequest(std::span<const std::uint8_t> request, std::string& note);
