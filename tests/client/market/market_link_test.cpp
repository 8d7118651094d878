/*
 * Sends market requests from the panel through a map-server connection and brings replies back
 * through the session's packet dispatcher. LiveMarket joins the parts: a refresh of its panel puts
 * a frame with opcode 0x90 on the wire, LastRequest reads it back, and ReplyTo answers it under
 * the same id. Other tests close the connection or fill it, to check that a failed send leaves no
 * request pending and that the server can still split the bytes into whole frames.
 */
#include "client/market/market_link.h"

#include <gtest/gtest.h>

#include "client/data/world/world_view.h"
#include "client/session/packets/server_packet_dispatcher.h"
#include "client/session/world/world_state.h"
#include "market_fixture.h"
#include "tests/client/session/wire.h"

namespace {

// A panel, a session and a map-server connection whose server end the test plays, joined as the client does.
struct LiveMarket {
    Wire wire;
    WorldView view;
    WorldState world;
    ProtocolSession session;
    MarketPanel panel;

    LiveMarket() {
        ConstructWorldState(world, view);
        ConstructProtocolSession(session, world);
        // The callbacks stored in the panel are given the session and the connection. The panel is
        // declared last and so destroyed first, which keeps both alive for as long as the
        // callbacks exist.
        InstallLiveMarketCallbacks(panel, session, wire.connection);
        panel.live = true;
    }

    // The last request the server received.
    Bytes LastRequest() {
        const std::vector<RecordedPacket> packets = wire.TakePackets();
        EXPECT_FALSE(packets.empty());
        // A fatal gtest assertion needs a void function, so the failure is recorded above and an
        // empty request is returned.
        if (packets.empty()) return {};
        EXPECT_EQ(packets.back().opcode, 0x90);
        return packets.back().payload;
    }
};

// Copies the kind and the id, which the panel compares with its pending request before it takes a
// reply. The request must hold at least 18 bytes: the kind is byte 1 and the id fills bytes 2 to
// 17.
MarketReply ReplyTo(const Bytes& request) {
    MarketReply reply;
    reply.kind = request.at(1);
    std::copy_n(request.begin() + 2, reply.requestId.size(), reply.requestId.begin());
    reply.memberFlag = true;
    return reply;
}

TEST(MarketLink, SendsOnlyWholeRequestsOnTheMapServer) {
    Wire wire;
    const Bytes request = BuildMarketRequest({.kind = MarketRequestKind::SearchListings}, {});
    EXPECT_FALSE(SendMarketPacket(nullptr, request));
    EXPECT_FALSE(SendMarketPacket(wire.connection, Bytes(request.begin(), request.end() - 1)));
    Bytes longer = request;
    longer.push_back(0);
    EXPECT_FALSE(SendMarketPacket(wire.connection, longer));
    EXPECT_TRUE(wire.Take().empty());

    EXPECT_TRUE(IsMarketServerConnected(wire.connection));
    ASSERT_TRUE(SendMarketPacket(wire.connection, request));
    const Bytes frame = wire.Take();
    EXPECT_EQ(frame, BuildPacketFrame(0x90, request, 0));

    // Nothing but the state changes here, so the refusals below come from the state.
    wire.connection->state = ConnectionState::RequestSent;
    EXPECT_FALSE(IsMarketServerConnected(wire.connection));
    EXPECT_FALSE(SendMarketPacket(wire.connection, request));
    EXPECT_TRUE(wire.Take().empty());
}

TEST(MarketLink, RepliesReachThePanelThroughTheDispatcher) {
    LiveMarket market;
    ASSERT_TRUE(RefreshMarketTab(market.panel));
    const Bytes request = market.LastRequest();
    ASSERT_EQ(request.size(), kMarketRequestSize);

    MarketReply reply = ReplyTo(request);
    reply.rows = {Row(9007199254740993ull, "Amber Putih", 2500)};
    Bytes malformed = BuildMarketReply(reply, 2);
    // One trailing byte makes the reply undecodable. The request has to stay pending, because the
    // valid reply below carries the same id and must still be accepted.
    malformed.push_back(0);
    std::string error;
    EXPECT_FALSE(ApplyServerPacket(market.session, 0x90, malformed, error));
    EXPECT_EQ(error, "Packet auction uji tidak valid.");
    EXPECT_TRUE(market.panel.pending);
    EXPECT_TRUE(market.panel.rows.empty());

    ASSERT_TRUE(ApplyServerPacket(market.session, 0x90, BuildMarketReply(reply, 2), error)) << error;
    EXPECT_EQ(market.panel.rows, reply.rows);
    EXPECT_FALSE(market.panel.pending);
    EXPECT_TRUE(market.panel.member);
}

TEST(MarketLink, AClosedConnectionLeavesNothingPending) {
    LiveMarket market;
    EXPECT_TRUE(market.panel.connectedCallback());
    // The callback looks at the connection when it is called, so it gives true before this line
    // and false after it.
    Disconnect(*market.wire.connection);
    EXPECT_FALSE(market.panel.connectedCallback());
    EXPECT_FALSE(RefreshMarketTab(market.panel));
    EXPECT_FALSE(market.panel.pending);
    EXPECT_EQ(market.panel.statusText, "Permintaan belum terkirim. Periksa koneksi.");
}

TEST(MarketLink, APeerThatStopsReadingNeverGetsACutFrame) {
    LiveMarket market;
    // Detail requests may replace each other, so they can be sent until the socket takes no more.
    std::size_t sent = 0;
    while (SendMarketRequest(market.panel, {.kind = MarketRequestKind::ItemDetail, .target = sent})) {
        ++sent;
        // Ends the test if the connection never refuses a send.
        ASSERT_LT(sent, 1000000u);
    }
    EXPECT_GT(sent, 0u);
    EXPECT_FALSE(market.panel.pending);
    EXPECT_EQ(market.panel.statusText, "Permintaan belum terkirim. Periksa koneksi.");
#ifdef _WIN32
    // Windows may take part of a send on a full socket. Then the client drops the connection at once, so that the
    // cut frame is the last thing on the wire, after `sent` whole ones.
    if (!IsMapConnected(*market.wire.connection)) {
        EXPECT_EQ(GetConnectionStatusText(*market.wire.connection),
                  "Frame hanya terkirim sebagian; koneksi server diputus");
        const Bytes all = market.wire.Take();
        std::size_t at = 0;
        std::size_t whole = 0;
        Packet last;
        while (at + 3 <= all.size()) {
            // The length is 16 bits, high byte first, and leaves out the three header bytes: a
            // 49-byte request has length 0x0031 and takes 52 bytes.
            const std::size_t size = ((all[at + 1] << 8) | all[at + 2]) + 3u;
            if (at + size > all.size()) break;
            std::string error;
            EXPECT_TRUE(ParsePacketFrame(std::span(all).subspan(at, size), last, error)) << error;
            at += size;
            ++whole;
        }
        ASSERT_EQ(whole, sent);
        EXPECT_GT(all.size(), at);
        EXPECT_LT(all.size() - at, at / whole);  // less than one more request frame
        ASSERT_GE(last.payload.size(), 26u);
        // Targets count up from 0, so the last of `sent` whole frames carries `sent - 1`.
        EXPECT_EQ(ReadBe64(last.payload.data() + 18), sent - 1);
        return;
    }
#endif
    EXPECT_TRUE(IsMapConnected(*market.wire.connection));
    // Every byte on the wire belongs to a whole request frame.
    const std::vector<RecordedPacket> packets = market.wire.TakePackets();
    ASSERT_EQ(packets.size(), sent);
    EXPECT_EQ(ReadBe64(packets.back().payload.data() + 18), sent - 1);
}

}  // namespace
