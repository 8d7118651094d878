// The requests with which the player uses, equips, throws, hands over, drops, moves and inspects inventory items,
// drops or gives gold, trades with another player and combines items. A builder returns the whole frame, or an
// empty one when it refuses its input; a sender sends nothing and returns false unless the connection is on the
// map server and its builder made a frame, and otherwise returns whether every byte went out.
#pragma once

#include <cstdint>
#include <span>

#include "client/session/connection/packet_frame.h"
#include "client/session/connection/server_connection.h"
#include "client/ui/dialogs/item_mix.h"

inline constexpr std::uint8_t kItemCommandWield = 0x12;
inline constexpr std::uint8_t kItemCommandWear = 0x1E;
inline constexpr std::uint8_t kItemCommandEat = 0x1A;
inline constexpr std::uint8_t kItemCommandUse = 0x1C;
inline constexpr std::uint8_t kItemCommandThrow = 0x17;
inline constexpr std::uint8_t kItemCommandHandOver = 0x29;

// Exchange steps of client packet 0x4A.
inline constexpr std::int32_t kExchangeAsk = 0;
inline constexpr std::int32_t kExchangeOfferItem = 1;
inline constexpr std::int32_t kExchangeOfferPart = 2;
inline constexpr std::int32_t kExchangeOfferGold = 3;
inline constexpr std::int32_t kExchangeCancel = 4;
inline constexpr std::int32_t kExchangeAccept = 5;

// Inventory slots are 1..52 throughout.
PacketFrame BuildUseItemRequest(std::int32_t slot);  // 0x1C
bool SendUseItem(ServerConnection& connection, std::int32_t slot);

// One of the six item commands above. Throwing sends the extra byte first (1 from the y key, 0 from the throw
// prompt); handing over sends it after the slot (1 hands over the whole stack). Other opcodes are refused.
PacketFrame BuildItemCommandRequest(std::uint8_t opcode, std::int32_t slot, std::uint8_t extra);
bool SendItemCommand(ServerConnection& connection, std::uint8_t opcode, std::int32_t slot, std::uint8_t extra);

// 0x1F. Equipment slots 1..23 except the ones that cannot be taken off (5, 9-12, 15, 17-19).
PacketFrame BuildTakeOffRequest(std::int32_t equipment_slot);
bool SendTakeOff(ServerConnection& connection, std::int32_t equipment_slot);

// 0x66. `position` is where the pointer is (screen y - 14, clamped by the caller to a byte).
PacketFrame BuildItemDetailRequest(std::int32_t slot, std::uint8_t position);
bool SendItemDetailRequest(ServerConnection& connection, std::int32_t slot, std::uint8_t position);

// 0x08; the amount goes out as its low byte.
PacketFrame BuildDropItemRequest(std::int32_t slot, std::uint32_t amount);
bool SendDropItem(ServerConnection& connection, std::int32_t slot, std::uint32_t amount);

// 0x24 and 0x2A; an amount of 0 is refused.
PacketFrame BuildDropGoldRequest(std::uint32_t amount);
bool SendDropGold(ServerConnection& connection, std::uint32_t amount);
PacketFrame BuildGiveGoldRequest(std::uint32_t amount);
bool SendGiveGold(ServerConnection& connection, std::uint32_t amount);

// 0x30. Kind 0 moves an inventory slot, 1 a spell-book slot.
PacketFrame BuildReorderRequest(std::uint8_t kind, std::int32_t from, std::int32_t to);
bool SendReorderRequest(ServerConnection& connection, std::uint8_t kind, std::int32_t from, std::int32_t to);

// 0x4A. Refused for partner 0 and steps above 5; an item offer needs a slot, a part offer a slot and 1..255.
PacketFrame BuildExchangeRequest(std::int32_t step, std::uint32_t partner_id, std::uint8_t slot, std::uint32_t amount);
bool SendExchange(ServerConnection& connection, std::int32_t step, std::uint32_t partner_id, std::uint8_t slot,
                  std::uint32_t amount);

// 0x6B: 1 to 10 entries, each a slot 1..52 and an amount of at least 1; the entry's third byte is not sent.
PacketFrame BuildItemMixRequest(std::span<const MixEntry> entries);
