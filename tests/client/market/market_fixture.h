// Rows and replies for the market's tests, and a panel whose requests a test records and answers.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "client/market/market_messages.h"
#include "client/market/market_panel.h"
#include "common/byte_order.h"

using Bytes = std::vector<std::uint8_t>;

inline MarketListing Row(std::uint64_t listingId, const std::string& itemName, std::uint32_t goldPrice = 0,
                         std::uint32_t cashPrice = 0, std::uint16_t itemType = 18) {
    MarketListing row;
    row.listingId = listingId;
    row.rowToken = listingId * 10 + 1;
    row.itemId = static_cast<std::uint32_t>(listingId) + 100;
    row.itemType = itemType;
    row.look = 428;
    row.quantity = 5;
    row.goldPrice = goldPrice;
    row.cashPrice = cashPrice;
    row.itemName = itemName;
    row.seller = "Sari";
    return row;
}

// A panel in live use: every request it sends is kept, and replies answer the last one.
struct RecordingPanel {
    MarketPanel panel;
    std::vector<Bytes> sent;
    bool send_works = true;

    RecordingPanel() {
        panel.live = true;
        SetMarketCallbacks(
            panel, [] { return true; },
            [this](const std::vector<std::uint8_t>& request) {
                sent.push_back(request);
                return send_works;
            });
    }
    RecordingPanel(const RecordingPanel&) = delete;
    RecordingPanel& operator=(const RecordingPanel&) = delete;

    // A reply to the last request sent, of its kind unless another is given.
    MarketReply ReplyToLast(std::uint8_t status = 0) const {
        EXPECT_FALSE(sent.empty());
        MarketReply reply;
        if (sent.empty()) return reply;
        reply.kind = sent.back()[1];
        reply.status = status;
        std::copy_n(sent.back().begin() + 2, reply.requestId.size(), reply.requestId.begin());
        reply.memberFlag = true;
        return reply;
    }

    bool Apply(const MarketReply& reply, std::uint8_t version = 2) {
        return ApplyMarketReply(panel, BuildMarketReply(reply, version));
    }

    MarketRequestKind LastKind() const { return static_cast<MarketRequestKind>(sent.back()[1]); }
    std::uint64_t LastTarget() const { return ReadBe64(sent.back().data() + 18); }
};
