// The self-test's payload builders byte for byte, the bounded readers of raw animation data, and the dialog list
// gesture driver.
#include <gtest/gtest.h>

#include <limits>

#include "client/market/market_panel.h"
#include "client/screens/market/market_input.h"
#include "client/selftest/npc_dialog_checks.h"
#include "client/selftest/self_test_fixtures.h"
#include "client/session/world/entity_model.h"
#include "client/ui/dialogs/dialog_framework.h"
#include "client/ui/dialogs/npc_dialog.h"
#include "client/ui/state/ui_state.h"
#include "client/ui/state/ui_state_accessors.h"
#include "tests/client/session/world_fixture.h"

namespace {

// One builder's output beside the exact bytes it must give; the name only labels a failure.
struct PayloadCase {
    const char* name;
    TestPayload built;
    Bytes expected;
};

TEST(SelfTestFixtures, PayloadsHoldTheirFieldsInOrder) {
    // These two functions append to a payload instead of returning one, so each starts from an
    // empty payload of its own.
    TestPayload world_map;
    // Arguments such as 0x0102 and 0x0304 give every byte its own value, so swapped fields and a
    // wrong byte order both show. Numbers go out with the high byte first, and a name follows a
    // byte with its length.
    AppendTestWorldMapEntry(world_map, 0x0102, 0x0304, "Kota", 0x0A0B0C0D, 7, 9);
    TestPayload user_list;
    // The two numbers share the first byte, the second in the high four bits and the first in the
    // low four: 3 and 2 give 0x23.
    AppendTestUserListRow(user_list, 3, 2, "Sari");
    const PayloadCase cases[] = {
        {"look", BuildTestLookPacket(5), {0x00, 0x00, 0x20, 0x00, 0, 0, 5, 1, 2, 3, 4, 0xFF, 0xFF, 0, 255, 0}},
        {"own look",
         BuildTestOwnLookPacket(0x0102, 0x0304, 7),
         {0x01, 0x02, 0x03, 0x04, 2, 0x00, 0x00, 0x23, 0x45, 0, 0, 7, 0, 0, 1, 0, 0xFF, 0xFF, 0, 255, 0, 0, 0}},
        {"head metadata", BuildTestHeadMetadataPacket(0x01020304, 0x0506, 0x0708), {1, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"empty mailbox", BuildTestMailboxPagePacket(60, 0), {0x04, 0x01, 0x00, 0x00, 0x01, 0x51, 0x00}},
        {"armour", BuildTestArmorMetadataPacket(0x01020304, 0x0506, 7), {1, 2, 3, 4, 5, 6, 7}},
        {"mantle", BuildTestMantlePacket(0x01020304, 0x0506, 7), {1, 2, 3, 4, 5, 6, 7}},
        {"wide spell", BuildTestWideSpellPacket(0x01020304, 0x0506, 0x0708, false), {1, 2, 3, 4, 5, 6, 7, 8}},
        {"wide spell on a cell",
         BuildTestWideSpellPacket(0x01020304, 0x0506, 0x0708, true),
         {1, 2, 3, 4, 5, 6, 7, 8, 0x00, 0x0C, 0x00, 0x0D}},
        {"world map entry", world_map, {0x01, 0x02, 0x03, 0x04, 4, 'K', 'o', 't', 'a', 0x0A, 0x0B, 0x0C,
                                        0x0D, 0,    7,    0,    9, 0,   2,   0,   0,   0,    1}},
        {"user list row", user_list, {0x23, 0, 0, 4, 'S', 'a', 'r', 'i'}},
        {"map cells", BuildTestMapCells(2), {0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}},
        {"byte look",
         BuildTestByteLookPacket(0x01020304),
         {1, 2, 3, 4, 0, 0, 0, 65, 0, 1, 0, 0xFF, 0xFF, 0, 255, 0, 0, 0}},
        {"crown", BuildTestCrownPacket(0x01020304, 0xFFFF, 7), {1, 2, 3, 4, 0xFF, 0xFF, 7}},
    };
    for (const PayloadCase& c : cases) EXPECT_EQ(c.built, c.expected) << c.name;
}

TEST(SelfTestFixtures, ListPagesCountTheirIdsDown) {
    const TestPayload board = BuildTestBoardPagePacket(60, 20);
    // A header of 7 bytes and 20 rows of 9 bytes make 187. This is fatal because the iterator
    // ranges below would run outside a shorter payload.
    ASSERT_EQ(board.size(), 187u);
    EXPECT_EQ(Bytes(board.begin(), board.begin() + 7), (Bytes{2, 1, 0, 8, 1, 'Q', 20}));
    const Bytes first = {0, 0, 60, 1, 'A', 10, 15, 1, 'Q'};
    EXPECT_EQ(Bytes(board.begin() + 7, board.begin() + 16), first);
    // Twenty rows counted down from 60 end at 60 - 19 = 41.
    const Bytes last = {0, 0, 41, 1, 'A', 10, 15, 1, 'Q'};
    EXPECT_EQ(Bytes(board.end() - 9, board.end()), last);

    const TestPayload mail = BuildTestMailboxPagePacket(60, 20);
    EXPECT_EQ(mail[0], 4);
    EXPECT_EQ(mail[3], 0);
    // From the fifth byte on, a mailbox page equals a board page with the same arguments; the two
    // kinds differ only in the first four.
    EXPECT_EQ(Bytes(mail.begin() + 4, mail.end()), Bytes(board.begin() + 4, board.end()));
}

TEST(SelfTestFixtures, DnaReadsStopAtTheEndOfTheData) {
    const Bytes data = {0x01, 0x02, 0x03, 0x04, 0x05};
    std::uint64_t offset = 0;
    std::uint32_t word = 0;
    ASSERT_TRUE(ReadDnaU32At(offset, data, word));
    // The lowest byte comes first in this data, unlike in the payloads above: 01 02 03 04 reads as
    // 0x04030201. Only a successful read moves the offset.
    EXPECT_EQ(word, 0x04030201u);
    EXPECT_EQ(offset, 4u);
    std::uint16_t half = 0;
    EXPECT_FALSE(ReadDnaU16At(offset, data, half));  // one byte left
    EXPECT_EQ(offset, 4u);
    EXPECT_FALSE(ReadDnaU32At(offset, data, word));
    // The last two bytes, 04 and 05, end exactly where the data ends, so this read must still
    // succeed.
    offset = 3;
    ASSERT_TRUE(ReadDnaU16At(offset, data, half));
    EXPECT_EQ(half, 0x0504);
    // An offset past the end, however large, reads nothing and does not wrap round.
    for (const std::uint64_t far : {std::uint64_t{6}, std::numeric_limits<std::uint64_t>::max() - 1}) {
        // Offset 6 is just past the five bytes. The other is 2^64 - 2, where adding the two bytes
        // of a half word gives 0, so a check written as offset plus size against the length would
        // let it through.
        offset = far;
        EXPECT_FALSE(ReadDnaU16At(offset, data, half));
        EXPECT_FALSE(ReadDnaU32At(offset, data, word));
        EXPECT_EQ(offset, far);
    }
}

TEST(SelfTestFixtures, ARemoteStepFollowsTheWorldTime) {
    TestWorld t;
    AddOrUpdateCharacter(t.world, t.Character(77, 5, 5));
    // Adds 250 to the world's clock and walks the character one cell, here from (5, 5) to (6, 5).
    StepRemoteActorAfter(t.world, 250);
    EXPECT_EQ(t.world.clock_ms, 250u);
    const CharacterEntity* walker = FindCharacter(t.world, 77);
    ASSERT_NE(walker, nullptr);
    EXPECT_EQ(walker->x, 6);
    EXPECT_EQ(walker->y, 5);
    EXPECT_EQ(walker->direction, 1);
    StepRemoteActorAfter(t.world, 400);
    // Looked up again, so the check does not depend on a pointer taken before the second step.
    EXPECT_EQ(FindCharacter(t.world, 77)->x, 7);

    TestWorld empty;
    StepRemoteActorAfter(empty.world, 100);  // nobody to walk: only the time passes
    EXPECT_EQ(empty.world.clock_ms, 100u);
}

// The comparison behind every request check: a near miss in the opcode or in the payload's bytes or length, or a
// refused request (no frame), must not pass.
TEST(SelfTestFixtures, AFrameDecodesOnlyToItsOwnOpcodeAndPayload) {
    const PacketFrame frame = BuildPacketFrame(0x43, Bytes{0x01, 0x12, 0x34}, 5);
    struct Case {
        const char* name;
        PacketFrame frame;
        std::uint8_t opcode;
        TestPayload payload;
        bool matches;
    };
    const Case cases[] = {
        {"itself", frame, 0x43, {0x01, 0x12, 0x34}, true},
        {"another opcode", frame, 0x44, {0x01, 0x12, 0x34}, false},
        {"another byte", frame, 0x43, {0x01, 0x12, 0x35}, false},
        {"a byte short", frame, 0x43, {0x01, 0x12}, false},
        {"a byte more", frame, 0x43, {0x01, 0x12, 0x34, 0x00}, false},
        {"no frame", {}, 0x00, {}, false},
    };
    // Each near miss differs from the frame in one respect only. The last case pairs an empty
    // frame with opcode 0 and no payload, the values of a blank packet, so comparing without first
    // requiring a successful decode could take it for a match.
    for (const Case& c : cases) {
        Packet packet;
        std::string error;
        EXPECT_EQ(DecodesTo(c.frame, c.opcode, c.payload, packet, error), c.matches) << c.name;
    }
}

TEST(SelfTestFixtures, BigEndianBytesAreTheValuesLowBytes) {
    struct Case {
        std::uint32_t count;
        Bytes expected;
    };
    const Case cases[] = {{0, {}}, {3, {6, 7, 8}}, {10, {0, 0, 1, 2, 3, 4, 5, 6, 7, 8}}};
    for (const Case& c : cases) {
        // The first byte stands for earlier content: the function must append after it, and the
        // comparison skips it.
        TestPayload bytes = {0xEE};
        // A count of 3 keeps the low bytes 6, 7 and 8, and a count of 10 puts two zeros in front
        // of the eight real bytes. Those two need care, as shifting a 64-bit value by 64 or more
        // is undefined.
        AppendBigEndianBytes(bytes, 0x0102030405060708, c.count);
        EXPECT_EQ(Bytes(bytes.begin() + 1, bytes.end()), c.expected) << c.count;
    }
}

TEST(SelfTestFixtures, AMarketReplyAnswersTheLastCapturedRequest) {
    MarketRequestId first{};
    first.fill(0x11);
    MarketRequestId last{};
    // Every byte of this id is different, so a reply that took the earlier request's id or mixed
    // up the order of the bytes would not compare equal.
    for (std::size_t i = 0; i < last.size(); ++i) last[i] = static_cast<std::uint8_t>(0xA0 + i);
    const std::vector<TestPayload> captured = {
        BuildMarketRequest({.kind = MarketRequestKind::SearchListings}, first),
        BuildMarketRequest({.kind = MarketRequestKind::SearchListings, .target = 24}, last)};

    const TestPayload empty_page = BuildTestMarketReply(captured, 1, {});
    ASSERT_EQ(empty_page.size(), 45u);
    EXPECT_EQ(Bytes(empty_page.end() - 2, empty_page.end()), (Bytes{0, 0}));  // the row count
    MarketReply expected;
    expected.kind = 1;
    expected.requestId = last;
    expected.message = "OK";
    // The builder fills in these three values, the membership flag and the server time itself; the
    // caller chooses only the kind and the rows.
    expected.value1 = 100000;
    expected.value2 = 1000;
    expected.value3 = 777;
    expected.memberFlag = true;
    expected.serverTime = 1792900000;
    MarketReply parsed;
    ASSERT_TRUE(ParseMarketReply(empty_page, parsed));
    EXPECT_EQ(parsed, expected);

    MarketListing row;
    // 2^53 + 1 does not survive a conversion to double, so the id has to stay a whole number all
    // the way.
    row.listingId = (std::uint64_t{1} << 53) + 1;
    row.rowToken = 7;
    row.itemName = "Amber Putih";
    row.seller = "Seller";
    ASSERT_TRUE(ParseMarketReply(BuildTestMarketReply(captured, 1, std::span(&row, 1)), parsed));
    expected.rows = {row};
    EXPECT_EQ(parsed, expected);

    // A detail reply comes without its detail field, which the caller appends.
    TestPayload detail = BuildTestMarketReply(captured, 10, {});
    EXPECT_EQ(detail.size(), 45u);
    EXPECT_FALSE(ParseMarketReply(detail, parsed));
    // The detail field is a length in two bytes, high byte first, and then the text: 0, 2, 'O',
    // 'K'.
    AppendBigEndianBytes(detail, 2, 2);
    detail.insert(detail.end(), {'O', 'K'});
    ASSERT_TRUE(ParseMarketReply(detail, parsed));
    EXPECT_EQ(parsed.detailText, "OK");

    // Nothing captured, nothing to answer: an empty reply, which no parser takes.
    EXPECT_TRUE(BuildTestMarketReply({}, 1, {}).empty());
}

TEST(SelfTestFixtures, APickedSortRowClosesTheMenuWithItsOrder) {
    for (std::int32_t row = 0; row < 4; ++row) {
        // A new panel starts on order 0, so row 0 shows only that the menu closes; the other three
        // rows show that the order changes as well.
        MarketPanel panel;
        UiState ui;
        ASSERT_TRUE(OpenMarket(panel, ui, true));
        EXPECT_TRUE(PickMarketDropdownRow(panel, ui, row)) << row;
        EXPECT_EQ(panel.sortMode, row);
        EXPECT_FALSE(panel.sortMenuOpen);
    }

    MarketPanel panel;
    UiState ui;
    EXPECT_FALSE(PickMarketDropdownRow(panel, ui, 2));  // closed: no menu opens
    ASSERT_TRUE(OpenMarket(panel, ui, true));
    EXPECT_FALSE(PickMarketDropdownRow(panel, ui, 4));  // below the menu: it closes on the old order
    EXPECT_EQ(panel.sortMode, 0);
    EXPECT_FALSE(panel.sortMenuOpen);
}

}  // namespace

// The gesture driver on a bank's buy list: it passes only where the list really has a scroll bar, starts at its top,
// scrolls to the row count it is told and leaves no answer behind; an answer it finds is not left to be sent.
TEST(SelfTestFixtures, ScrollGesturesNeedABarAtTheTopAndNoAnswer) {
    // The rows are what the list really holds, and total is the count the driver is told. Top and
    // pending are the state it finds, and holds is the answer expected of it.
    const struct {
        const char* name;
        std::uint16_t rows;
        std::uint64_t total;
        std::uint64_t top;
        bool pending;
        bool holds;
    } cases[] = {
        {"250 rows", 250, 250, 0, false, true},          {"a list that fits", 5, 5, 0, false, false},
        {"not at the top", 250, 250, 3, false, false},   {"a wrong row count", 250, 251, 0, false, false},
        {"an answer pending", 250, 250, 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UiState ui;
        ASSERT_TRUE(ApplyNpcDialogPacket(ui, kNpcMenuPacket, BuildBankListPacket(c.rows)));
        // Set after the packet has been applied, since it is the packet that sets up the dialog
        // these two values belong to.
        ui.npc_list_top = c.top;
        ui.npc_reply_pending = c.pending;
        const SDL_Rect start = GetDialogRect(ui);
        EXPECT_EQ(CheckDialogScrollGestures(ui, c.total, 5), c.holds);
        std::uint8_t opcode = 0;
        Bytes reply;
        EXPECT_FALSE(TakeNpcDialogReply(ui, opcode, reply));
        // No case may leave the thumb held, whether the driver passed or gave up.
        EXPECT_FALSE(IsDialogThumbDragging(ui));
        // Only a full run makes both border drags, so the shifted position is checked for the
        // passing case alone.
        if (c.holds) {
            EXPECT_EQ(GetDialogRect(ui).x, start.x + 8);  // 20 pixels right by the left border, 12 back by the right
            EXPECT_EQ(GetDialogRect(ui).y, start.y);
        }
    }
}
