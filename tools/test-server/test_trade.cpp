/*
 * Answers the trading requests of a test client with scripted packets, one function for exchanges
 * with the sample player and one for item mixing. Both parse the request bytes, return the replies
 * in the order they are to be sent and describe the outcome in `note`. Exchanges need a start
 * action first, because `exchange.running` carries over between calls and gates the other actions.
 * Mixing keeps no state, so its answer depends on the request alone.
 */
#include "tools/test-server/test_trade.h"

#include "client/session/connection/payload_io.h"
#include "client/ui/state/inventory_slots.h"
#include "common/packet_reader.h"
#include "tools/test-server/character_packets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint8_t kMessagePacket = 0x0A;
constexpr std::uint8_t kItemPacket = 0x0F;
constexpr std::uint8_t kRemovalPacket = 0x10;
constexpr std::uint8_t kTradeNoticeMessage = 3;
constexpr std::uint8_t kMixLimit = 10;

const TestItem* FindItem(std::uint8_t slot) {
    for (const TestItem& item : TestItems()) {
        if (item.slot == slot) return &item;
    }
    return nullptr;
}

// The offered amount is not part of this payload; for a partial offer it appears only in the note.
Bytes OfferedItem(const TestItem& item) {
    Bytes payload = {2, 0, 0};
    AppendBe16(payload, item.icon);
    payload.push_back(item.colour);
    AppendShortString(payload, item.name);
    return payload;
}

Bytes EndPayload(std::uint8_t sub_type, std::uint8_t flag) {
    return {sub_type, flag, 0};
}

}  // namespace

std::vector<ServerPacket> AnswerExchangeRequest(TestExchange& exchange, std::span<const std::uint8_t> request,
                                                std::string& note) {
    PacketReader reader = MakePacketReader(request);
    std::uint8_t action = 0;
    std::uint32_t partner = 0;
    // Every action carries the partner id right after the action byte, so this check also covers
    // offers, cancel and confirm. The reads that follow continue behind these five bytes.
    if (!ReadU8(reader, action) || !ReadU32(reader, partner) || partner != kSamplePlayerId) {
        note = "exchange request for nobody here";
        return {};
    }
    if (action == 0) {
        exchange.running = true;
        note = "exchange with " + std::string(kSamplePlayerName) + " started";
        return {{kExchangeOpcode, BuildExchangeStartPayload(kSamplePlayerId, kSamplePlayerName)}};
    }
    // Stays below the start action, which is the one action accepted while no exchange is running.
    if (!exchange.running) {
        note = "exchange action " + std::to_string(action) + " without an exchange";
        return {};
    }
    std::uint8_t slot = 0;
    std::uint8_t part = 0;
    std::uint32_t gold = 0;
    switch (action) {
        case 1:
        case 2: {
            // The slot byte precedes the amount byte, and && keeps that read order. A request cut
            // short leaves `item` null and is refused like an unknown slot.
            const bool read = action == 1 ? ReadU8(reader, slot) : ReadU8(reader, slot) && ReadU8(reader, part);
            const TestItem* item = read ? FindItem(slot) : nullptr;
            if (item == nullptr) {
                note = "exchange offer of an empty slot";
                return {};
            }
            note = "exchange offer of slot " + std::to_string(slot) + (action == 2 ? " x" + std::to_string(part) : "");
            return {{kExchangeOpcode, OfferedItem(*item)}};
        }
        case 3: {
            if (!ReadU32(reader, gold)) return {};
            note = "exchange offer of " + std::to_string(gold) + " gold";
            Bytes money = {3, 0};
            AppendBe32(money, gold);
            return {{kExchangeOpcode, money}};
        }
        case 4:
            exchange.running = false;
            note = "exchange cancelled";
            return {{kExchangeOpcode, EndPayload(4, 0)}};
        case 5:
            exchange.running = false;
            note = "exchange confirmed and completed";
            return {{kExchangeOpcode, EndPayload(5, 1)}, {kExchangeOpcode, EndPayload(5, 0)}};
        default:
            note = "exchange action " + std::to_string(action) + " unknown";
            return {};
    }
}

std::vector<ServerPacket> AnswerItemMixRequest(std::span<const std::uint8_t> request, std::string& note) {
    // The empty test must come first, since the others read the count byte. A count of 2 needs 1 +
    // 2 * 2 = 5 bytes: the count, then two pairs of slot and amount.
    if (request.empty() || request[0] < 1 || request[0] > kMixLimit || request.size() != 1u + 2u * request[0]) {
        note = "mix request malformed";
        return {};
    }
    std::vector<ServerPacket> replies;
    note = "mix of";
    for (std::size_t i = 1; i < request.size(); i += 2) {
        const std::uint8_t slot = request[i];
        if (slot < 1 || slot > kSlotCount || request[i + 1] == 0) {
            note = "mix request malformed";
            // Drops the removals gathered so far, so a bad pair late in the list leaves the
            // client's inventory untouched.
            return {};
        }
        note += " " + std::to_string(slot) + "x" + std::to_string(request[i + 1]);
        replies.push_back({kRemovalPacket, {slot, 0}});
    }
    // The result goes into the first ingredient's slot, so it must follow the removals. For the
    // request 2, 3, 1, 7, 4 the client gets removals of slots 3 and 7, then the new item in slot
    // 3, then the message.
    replies.push_back({kItemPacket, BuildItemPayload({request[1], kTestMixedItemIcon, 0, kTestMixedItemName, "", 1})});
    replies.push_back(
        {kMessagePacket,
         BuildMessagePayload(kTradeNoticeMessage, "Kreasi berhasil: " + std::string(kTestMixedItemName) + ".")});
    return replies;
}
