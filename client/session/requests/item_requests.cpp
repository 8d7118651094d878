/*
 * Turns item, gold, trade and mixing actions into map-server frames. Each builder checks its
 * input, lays out the payload bytes and wraps them with an opcode and sequence 0. A refusal
 * travels as an empty frame: the senders pass it on without looking, and SendMapRequest stops it.
 * Nothing is remembered between calls, so the order of requests is up to the caller.
 */
#include "client/session/requests/item_requests.h"

#include <vector>

#include "client/session/connection/payload_io.h"
#include "client/session/requests/map_request.h"
#include "client/ui/state/inventory_slots.h"

namespace {

constexpr std::uint8_t kOpcodeTakeOff = 0x1F;
constexpr std::uint8_t kOpcodeItemDetail = 0x66;
constexpr std::uint8_t kOpcodeDropItem = 0x08;
constexpr std::uint8_t kOpcodeDropGold = 0x24;
constexpr std::uint8_t kOpcodeGiveGold = 0x2A;
constexpr std::uint8_t kOpcodeReorder = 0x30;
constexpr std::uint8_t kOpcodeExchange = 0x4A;
constexpr std::uint8_t kOpcodeItemMix = 0x6B;

constexpr std::int32_t kMaxEquipmentSlot = 23;

// Must run before Byte(), which would turn 257 into 1 and let it pass for a real slot.
bool IsSlot(std::int32_t slot) {
    return slot >= 1 && slot <= static_cast<std::int32_t>(kSlotCount);
}

// Keeps the low eight bits, so callers check the range first.
std::uint8_t Byte(std::int32_t value) {
    return static_cast<std::uint8_t>(value);
}

PacketFrame Frame(std::uint8_t opcode, const std::vector<std::uint8_t>& payload) {
    return BuildPacketFrame(opcode, payload, 0);
}

// Shared by dropping and giving gold, so the refusal of 0 sits here once. The amount goes out high
// byte first: 1000 becomes 00 00 03 E8.
PacketFrame GoldFrame(std::uint8_t opcode, std::uint32_t amount) {
    if (amount == 0) return {};
    std::vector<std::uint8_t> payload;
    AppendBe32(payload, amount);
    return Frame(opcode, payload);
}

}  // namespace

PacketFrame BuildUseItemRequest(std::int32_t slot) {
    if (!IsSlot(slot)) return {};
    return Frame(kItemCommandUse, {Byte(slot)});
}

bool SendUseItem(ServerConnection& connection, std::int32_t slot) {
    return SendMapRequest(connection, BuildUseItemRequest(slot));
}

PacketFrame BuildItemCommandRequest(std::uint8_t opcode, std::int32_t slot, std::uint8_t extra) {
    if (!IsSlot(slot)) return {};
    switch (opcode) {
        case kItemCommandWield:
        case kItemCommandWear:
        case kItemCommandEat:
        case kItemCommandUse:
            // These four commands ignore extra and send the slot alone.
            return Frame(opcode, {Byte(slot)});
        case kItemCommandThrow:
            // The byte order differs between the next two commands: with slot 3 and extra 1,
            // throwing sends 01 03 and handing over sends 03 01.
            return Frame(opcode, {extra, Byte(slot)});
        case kItemCommandHandOver:
            return Frame(opcode, {Byte(slot), extra});
        default:
            return {};
    }
}

bool SendItemCommand(ServerConnection& connection, std::uint8_t opcode, std::int32_t slot, std::uint8_t extra) {
    return SendMapRequest(connection, BuildItemCommandRequest(opcode, slot, extra));
}

PacketFrame BuildTakeOffRequest(std::int32_t equipment_slot) {
    if (equipment_slot < 1 || equipment_slot > kMaxEquipmentSlot) return {};
    // The listed slots share one refusal, which leaves 14 of the 23 slots that can be taken off.
    switch (equipment_slot) {
        case 5:
        case 9:
        case 10:
        case 11:
        case 12:
        case 15:
        case 17:
        case 18:
        case 19:
            return {};
        default:
            return Frame(kOpcodeTakeOff, {Byte(equipment_slot)});
    }
}

bool SendTakeOff(ServerConnection& connection, std::int32_t equipment_slot) {
    return SendMapRequest(connection, BuildTakeOffRequest(equipment_slot));
}

PacketFrame BuildItemDetailRequest(std::int32_t slot, std::uint8_t position) {
    if (!IsSlot(slot)) return {};
    // The position and the slot are the two variable bytes, second and sixth of nine; the rest are
    // constant.
    return Frame(kOpcodeItemDetail, {0x00, position, 0x00, 0x01, 0x01, Byte(slot), 0x01, 0x00, 0x00});
}

bool SendItemDetailRequest(ServerConnection& connection, std::int32_t slot, std::uint8_t position) {
    return SendMapRequest(connection, BuildItemDetailRequest(slot, position));
}

PacketFrame BuildDropItemRequest(std::int32_t slot, std::uint32_t amount) {
    if (!IsSlot(slot)) return {};
    // Amounts up to 255 arrive as given, so a caller that wants the exact number must stay within
    // that range.
    return Frame(kOpcodeDropItem, {Byte(slot), static_cast<std::uint8_t>(amount)});
}

bool SendDropItem(ServerConnection& connection, std::int32_t slot, std::uint32_t amount) {
    return SendMapRequest(connection, BuildDropItemRequest(slot, amount));
}

PacketFrame BuildDropGoldRequest(std::uint32_t amount) {
    return GoldFrame(kOpcodeDropGold, amount);
}

bool SendDropGold(ServerConnection& connection, std::uint32_t amount) {
    return SendMapRequest(connection, BuildDropGoldRequest(amount));
}

PacketFrame BuildGiveGoldRequest(std::uint32_t amount) {
    return GoldFrame(kOpcodeGiveGold, amount);
}

bool SendGiveGold(ServerConnection& connection, std::uint32_t amount) {
    return SendMapRequest(connection, BuildGiveGoldRequest(amount));
}

PacketFrame BuildReorderRequest(std::uint8_t kind, std::int32_t from, std::int32_t to) {
    // Both ends are held to the inventory range whatever the kind. Equal ends are not refused.
    if (!IsSlot(from) || !IsSlot(to)) return {};
    return Frame(kOpcodeReorder, {kind, Byte(from), Byte(to)});
}

bool SendReorderRequest(ServerConnection& connection, std::uint8_t kind, std::int32_t from, std::int32_t to) {
    return SendMapRequest(connection, BuildReorderRequest(kind, from, to));
}

PacketFrame BuildExchangeRequest(std::int32_t step, std::uint32_t partner_id, std::uint8_t slot, std::uint32_t amount) {
    // The step range is settled here, so the cast to a byte below loses nothing.
    if (partner_id == 0 || step < kExchangeAsk || step > kExchangeAccept) return {};
    std::vector<std::uint8_t> payload;
    payload.push_back(Byte(step));
    AppendBe32(payload, partner_id);
    // Asking, cancelling and accepting add nothing to the step and partner id, so their payload is
    // five bytes long.
    switch (step) {
        case kExchangeOfferItem:
            if (slot == 0) return {};
            payload.push_back(slot);
            break;
        case kExchangeOfferPart:
            // The amount is tested at full width before the cast; otherwise 256 would go out as 0.
            if (slot == 0 || amount < 1 || amount > 255) return {};
            payload.push_back(slot);
            payload.push_back(static_cast<std::uint8_t>(amount));
            break;
        case kExchangeOfferGold:
            // Gold takes four bytes and, unlike the drop and give requests, may be 0.
            AppendBe32(payload, amount);
            break;
        default:
            break;
    }
    return Frame(kOpcodeExchange, payload);
}

bool SendExchange(ServerConnection& connection, std::int32_t step, std::uint32_t partner_id, std::uint8_t slot,
                  std::uint32_t amount) {
    return SendMapRequest(connection, BuildExchangeRequest(step, partner_id, slot, amount));
}

PacketFrame BuildItemMixRequest(std::span<const MixEntry> entries) {
    // The upper limit also keeps the entry count within its single byte.
    if (entries.empty() || entries.size() > kMixItemLimit) return {};
    std::vector<std::uint8_t> payload;
    payload.reserve(1 + 2 * entries.size());
    payload.push_back(static_cast<std::uint8_t>(entries.size()));
    for (const MixEntry& entry : entries) {
        // One bad entry refuses the whole request instead of being skipped, so the count byte
        // written above agrees with the pairs that follow. Slot 3 with amount 1 and slot 7 with
        // amount 2 give 02 03 01 07 02.
        if (!IsSlot(entry.slot) || entry.amount == 0) return {};
        payload.push_back(entry.slot);
        payload.push_back(entry.amount);
    }
    return Frame(kOpcodeItemMix, payload);
}
