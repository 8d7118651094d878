/*
 * Checks the item requests at two levels: the builders, which turn arguments into a frame or
 * refuse them with an empty one, and the senders, which put such a frame on a connection. Built
 * frames are parsed back before they are compared, so expectations are written as opcode and
 * payload. The sender test runs on one `Wire`, whose recorded packets show what left the
 * connection, and each of its steps relies on the connection state set before it.
 */
#include "client/session/requests/item_requests.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/client/session/wire.h"

namespace {

// The defaulted comparison covers all three fields, so a builder that set a sequence other than 0
// would fail against `Sent()` even with the right payload.
struct Decoded {
    std::uint8_t opcode = 0;
    std::uint8_t sequence = 0;
    Bytes payload;
    bool operator==(const Decoded&) const = default;
};

// An empty frame decodes to nothing, so a refused input compares equal to `Refused()`.
Decoded Decode(const PacketFrame& frame) {
    if (frame.empty()) return {};
    Packet packet;
    std::string error;
    // A parse failure is recorded without ending the test, so the rest of a table is still
    // compared.
    EXPECT_TRUE(ParsePacketFrame(frame, packet, error)) << error;
    return {packet.opcode, packet.sequence, packet.payload};
}

Decoded Sent(std::uint8_t opcode, Bytes payload) {
    return {opcode, 0, std::move(payload)};
}

Decoded Refused() {
    return {};
}

// Slot 52 passes while 0 and 53 are refused. Taking off accepts 4 and 23 but not 0, 5, 19 or 24,
// so its valid slots are not one continuous range.
TEST(ItemRequests, BuildersGiveTheirTablesBytesAndRefuseBadInput) {
    // Four different bytes make the byte order visible: the exchange rows expect 1, 2, 3, 4,
    // highest byte first. After them, step 1 adds the slot, step 2 the slot and an amount that
    // must fit one byte and not be 0, and step 3 four bytes of gold. Steps 0, 4 and 5 ignore both
    // trailing arguments.
    const std::uint32_t partner = 0x01020304;
    // The place of an item command's extra byte depends on the opcode: slot 5 with extra 1 becomes
    // 1, 5 for 0x17 but 5, 1 for 0x29. For 0x12, 0x1A, 0x1C and 0x1E the extra 9 is dropped.
    struct Case {
        const char* name;
        PacketFrame frame;
        Decoded expected;
    } cases[] = {
        {"use", BuildUseItemRequest(52), Sent(0x1C, {52})},
        {"use slot 0", BuildUseItemRequest(0), Refused()},
        {"use slot 53", BuildUseItemRequest(53), Refused()},
        {"wield", BuildItemCommandRequest(0x12, 3, 9), Sent(0x12, {3})},
        {"wear", BuildItemCommandRequest(0x1E, 3, 9), Sent(0x1E, {3})},
        {"eat", BuildItemCommandRequest(0x1A, 3, 9), Sent(0x1A, {3})},
        {"use as a command", BuildItemCommandRequest(0x1C, 3, 9), Sent(0x1C, {3})},
        {"throw puts the extra byte first", BuildItemCommandRequest(0x17, 5, 1), Sent(0x17, {1, 5})},
        {"hand over puts it last", BuildItemCommandRequest(0x29, 5, 1), Sent(0x29, {5, 1})},
        {"other opcode", BuildItemCommandRequest(0x13, 5, 0), Refused()},
        {"command without a slot", BuildItemCommandRequest(0x12, 0, 0), Refused()},
        {"take off", BuildTakeOffRequest(4), Sent(0x1F, {4})},
        {"take off the last slot", BuildTakeOffRequest(23), Sent(0x1F, {23})},
        {"take off a fixed slot", BuildTakeOffRequest(5), Refused()},
        {"take off 19", BuildTakeOffRequest(19), Refused()},
        {"take off 0", BuildTakeOffRequest(0), Refused()},
        {"take off 24", BuildTakeOffRequest(24), Refused()},
        {"item detail", BuildItemDetailRequest(7, 200), Sent(0x66, {0, 200, 0, 1, 1, 7, 1, 0, 0})},
        {"item detail without a slot", BuildItemDetailRequest(53, 0), Refused()},
        {"drop sends the amount's low byte", BuildDropItemRequest(2, 0x1234), Sent(0x08, {2, 0x34})},
        {"drop gold", BuildDropGoldRequest(1000), Sent(0x24, {0, 0, 0x03, 0xE8})},
        {"drop no gold", BuildDropGoldRequest(0), Refused()},
        {"give gold", BuildGiveGoldRequest(0xFFFFFFFF), Sent(0x2A, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"give no gold", BuildGiveGoldRequest(0), Refused()},
        {"reorder spells", BuildReorderRequest(1, 27, 2), Sent(0x30, {1, 27, 2})},
        {"reorder beyond the slots", BuildReorderRequest(0, 1, 53), Refused()},
        {"exchange ask", BuildExchangeRequest(0, partner, 9, 9), Sent(0x4A, {0, 1, 2, 3, 4})},
        {"exchange item", BuildExchangeRequest(1, partner, 7, 0), Sent(0x4A, {1, 1, 2, 3, 4, 7})},
        {"exchange item without a slot", BuildExchangeRequest(1, partner, 0, 0), Refused()},
        {"exchange part", BuildExchangeRequest(2, partner, 7, 255), Sent(0x4A, {2, 1, 2, 3, 4, 7, 255})},
        {"exchange part of 0", BuildExchangeRequest(2, partner, 7, 0), Refused()},
        {"exchange part of 256", BuildExchangeRequest(2, partner, 7, 256), Refused()},
        {"exchange gold", BuildExchangeRequest(3, partner, 0, 1000), Sent(0x4A, {3, 1, 2, 3, 4, 0, 0, 0x03, 0xE8})},
        {"exchange cancel", BuildExchangeRequest(4, partner, 7, 9), Sent(0x4A, {4, 1, 2, 3, 4})},
        {"exchange accept", BuildExchangeRequest(5, partner, 7, 9), Sent(0x4A, {5, 1, 2, 3, 4})},
        {"exchange step 6", BuildExchangeRequest(6, partner, 7, 9), Refused()},
        {"exchange without partner", BuildExchangeRequest(0, 0, 0, 0), Refused()},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.frame), c.expected) << c.name;
}

// The payload is the number of entries followed by a slot and amount pair for each, so the two
// entries below give 2, then 1, 2, then 27, 1.
TEST(ItemRequests, MixListCarriesSlotsAndAmountsButNotTheFlag) {
    InventorySlot mixable;  // an item whose mix flag is set
    mixable.mix_flag = 1;
    const std::vector<MixEntry> two = {{1, 2, {}}, {27, 1, mixable}};
    EXPECT_EQ(Decode(BuildItemMixRequest(two)), Sent(0x6B, {2, 1, 2, 27, 1}));
    const std::vector<MixEntry> one = {{12, 1, {}}};
    EXPECT_EQ(Decode(BuildItemMixRequest(one)), Sent(0x6B, {1, 12, 1}));

    const std::vector<MixEntry> ten(10, MixEntry{3, 1, {}});
    // Ten entries are accepted and take 1 + 10 * 2 = 21 bytes; eleven are refused outright, not
    // cut to ten.
    EXPECT_EQ(Decode(BuildItemMixRequest(ten)).payload.size(), 21u);
    const std::vector<MixEntry> eleven(11, MixEntry{3, 1, {}});
    EXPECT_TRUE(BuildItemMixRequest(eleven).empty());
    EXPECT_TRUE(BuildItemMixRequest({}).empty());
    // One entry with amount 0 refuses the whole list, although the entry before it is valid.
    const std::vector<MixEntry> no_amount = {{3, 1, {}}, {4, 0, {}}};
    EXPECT_TRUE(BuildItemMixRequest(no_amount).empty());
    const std::vector<MixEntry> bad_slot = {{53, 1, {}}};
    EXPECT_TRUE(BuildItemMixRequest(bad_slot).empty());
}

TEST(ItemRequests, SendersGoOutOnlyOnTheMapServerAndOnlyWhatTheBuilderMade) {
    Wire wire;
    ServerConnection& connection = *wire.connection;
    EXPECT_TRUE(SendUseItem(connection, 4));
    EXPECT_TRUE(SendItemCommand(connection, 0x29, 5, 1));
    EXPECT_TRUE(SendTakeOff(connection, 4));
    EXPECT_TRUE(SendItemDetailRequest(connection, 7, 3));
    EXPECT_TRUE(SendDropItem(connection, 2, 5));
    EXPECT_TRUE(SendDropGold(connection, 10));
    EXPECT_TRUE(SendGiveGold(connection, 11));
    EXPECT_TRUE(SendReorderRequest(connection, 0, 1, 2));
    EXPECT_TRUE(SendExchange(connection, 5, 9, 0, 0));
    // These three are refused while the connection is still able to send, so the cause is the
    // arguments. The opcode list below would show an extra entry if one of them had gone out.
    EXPECT_FALSE(SendDropGold(connection, 0));
    EXPECT_FALSE(SendTakeOff(connection, 5));
    EXPECT_FALSE(SendExchange(connection, 0, 0, 0, 0));
    // Taking the packets also empties the wire, which the check for silence further down depends
    // on.
    std::vector<std::uint8_t> opcodes;
    for (const RecordedPacket& packet : wire.TakePackets()) opcodes.push_back(packet.opcode);
    EXPECT_EQ(opcodes, (Bytes{0x1C, 0x29, 0x1F, 0x66, 0x08, 0x24, 0x2A, 0x30, 0x4A}));

    // On the login server nothing goes out.
    connection.state = ConnectionState::RequestSent;
    EXPECT_FALSE(SendUseItem(connection, 4));
    EXPECT_FALSE(SendGiveGold(connection, 11));
    EXPECT_TRUE(wire.Take().empty());

    // Nor after the socket closed.
    connection.state = ConnectionState::MapServer;
    // The state was put back first, so the refusal below cannot come from the `RequestSent` left
    // by the previous step.
    CloseConnection(connection);
    EXPECT_FALSE(SendUseItem(connection, 4));
}

}  // namespace
