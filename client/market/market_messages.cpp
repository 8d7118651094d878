#include "client/market/market_messages.h"

#include <algorithm>

#include "common/byte_order.h"

namespace {

constexpr std::uint8_t kKindMax = 10;
constexpr std::uint8_t kStatusMax = 3;

// Fixed-size reads: past the end they clear the flag, yield 0 and stay where they are.
const std::uint8_t* Take(MarketReader& reader, std::size_t count) {
    if (!reader.valid || reader.payload.size() - reader.position < count) {
        reader.valid = false;
        return nullptr;
    }
    const std::uint8_t* at = reader.payload.data() + reader.position;
    reader.position += count;
    return at;
}

std::uint8_t ReadU8(MarketReader& reader) {
    const std::uint8_t* p = Take(reader, 1);
    return p ? p[0] : 0;
}
std::uint16_t ReadU16(MarketReader& reader) {
    const std::uint8_t* p = Take(reader, 2);
    return p ? ReadBe16(p) : 0;
}
std::uint32_t ReadU32(MarketReader& reader) {
    const std::uint8_t* p = Take(reader, 4);
    return p ? ReadBe32(p) : 0;
}
std::uint64_t ReadU64(MarketReader& reader) {
    const std::uint8_t* p = Take(reader, 8);
    return p ? ReadBe64(p) : 0;
}

std::string ReadMarketText(MarketReader& reader, std::size_t length, std::size_t limit) {
    if (length > limit) {
        reader.valid = false;
        return {};
    }
    const std::uint8_t* p = Take(reader, length);
    if (p == nullptr) return {};
    if (std::find(p, p + length, std::uint8_t{0}) != p + length) reader.valid = false;
    return std::string(reinterpret_cast<const char*>(p), length);
}

void AppendText8(std::vector<std::uint8_t>& out, const std::string& text) {
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::vector<std::uint8_t> BuildMarketRequest(MarketRequestKind kind, const MarketRequestId& requestId,
                                             std::uint64_t target, std::uint32_t quantity, std::uint32_t goldPrice,
                                             std::uint32_t cashPrice, std::uint8_t option, std::uint64_t rowToken,
                                             std::uint16_t rowTag) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kMarketRequestSize);
    bytes.push_back(1);
    bytes.push_back(static_cast<std::uint8_t>(kind));
    bytes.insert(bytes.end(), requestId.begin(), requestId.end());
    AppendBe64(bytes, target);
    AppendBe32(bytes, quantity);
    AppendBe32(bytes, goldPrice);
    AppendBe32(bytes, cashPrice);
    bytes.push_back(option);
    AppendBe64(bytes, rowToken);
    AppendBe16(bytes, rowTag);
    return bytes;
}

std::string ReadMarketString8(MarketReader& reader) {
    const std::size_t length = ReadU8(reader);
    if (!reader.valid) return {};
    return ReadMarketText(reader, length, kMarketTextMax);
}

std::string ReadMarketString16(MarketReader& reader) {
    const std::size_t length = ReadU16(reader);
    if (!reader.valid) return {};
    return ReadMarketText(reader, length, kMarketDetailMax);
}

bool ParseMarketReply(std::span<const std::uint8_t> payload, MarketReply& reply) {
    if (payload.size() < kMarketReplyMinSize || payload.size() > kMarketReplyMaxSize) return false;
    MarketReader reader{payload};
    MarketReply decoded;
    const std::uint8_t version = ReadU8(reader);
    decoded.kind = ReadU8(reader);
    decoded.status = ReadU8(reader);
    if (version < 1 || version > 2 || decoded.kind < 1 || decoded.kind > kKindMax || decoded.status > kStatusMax) {
        return false;
    }
    if (const std::uint8_t* id = Take(reader, decoded.requestId.size())) {
        std::copy_n(id, decoded.requestId.size(), decoded.requestId.begin());
    }
    decoded.message = ReadMarketString8(reader);
    decoded.value1 = ReadU32(reader);
    decoded.value2 = ReadU32(reader);
    decoded.value3 = ReadU32(reader);
    if (version == 2) {
        const std::uint8_t member = ReadU8(reader);
        if (member > 1) return false;
        decoded.memberFlag = member == 1;
        decoded.serverTime = ReadU64(reader);
    }
    const std::size_t count = ReadU16(reader);
    // Decoding stops at the first cut field: the result would be a refusal either way.
    if (count > kMarketRowsMax || !reader.valid) return false;
    decoded.rows.resize(count);
    for (MarketListing& row : decoded.rows) {
        row.listingId = ReadU64(reader);
        row.rowToken = ReadU64(reader);
        row.itemId = ReadU32(reader);
        row.itemType = ReadU16(reader);
        row.look = ReadU16(reader);
        row.iconColour = ReadU8(reader);
        row.quantity = ReadU32(reader);
        row.goldPrice = ReadU32(reader);
        row.cashPrice = ReadU32(reader);
        row.rowValue = ReadU32(reader);
        row.rowTag = ReadU16(reader);
        row.itemName = ReadMarketString8(reader);
        row.seller = ReadMarketString8(reader);
        if (version == 2) {
            row.expiresAt = ReadU64(reader);
            row.rowStatus = ReadU8(reader);
            if (row.rowStatus > kMarketRowStatusMax) return false;
        }
        if (!reader.valid) return false;
    }
    if (decoded.kind == static_cast<std::uint8_t>(MarketRequestKind::ItemDetail) && decoded.status == 0) {
        decoded.detailText = ReadMarketString16(reader);
    }
    if (!reader.valid || reader.position != payload.size()) return false;
    reply = std::move(decoded);
    return true;
}

std::vector<std::uint8_t> BuildMarketReply(const MarketReply& reply, std::uint8_t version) {
    std::vector<std::uint8_t> out;
    out.push_back(version);
    out.push_back(reply.kind);
    out.push_back(reply.status);
    out.insert(out.end(), reply.requestId.begin(), reply.requestId.end());
    AppendText8(out, reply.message);
    AppendBe32(out, reply.value1);
    AppendBe32(out, reply.value2);
    AppendBe32(out, reply.value3);
    if (version == 2) {
        out.push_back(reply.memberFlag ? 1 : 0);
        AppendBe64(out, reply.serverTime);
    }
    AppendBe16(out, static_cast<std::uint16_t>(reply.rows.size()));
    for (const MarketListing& row : reply.rows) {
        AppendBe64(out, row.listingId);
        AppendBe64(out, row.rowToken);
        AppendBe32(out, row.itemId);
        AppendBe16(out, row.itemType);
        AppendBe16(out, row.look);
        out.push_back(row.iconColour);
        AppendBe32(out, row.quantity);
        AppendBe32(out, row.goldPrice);
        AppendBe32(out, row.cashPrice);
        AppendBe32(out, row.rowValue);
        AppendBe16(out, row.rowTag);
        AppendText8(out, row.itemName);
        AppendText8(out, row.seller);
        if (version == 2) {
            AppendBe64(out, row.expiresAt);
            out.push_back(row.rowStatus);
        }
    }
    if (reply.kind == static_cast<std::uint8_t>(MarketRequestKind::ItemDetail) && reply.status == 0) {
        AppendBe16(out, static_cast<std::uint16_t>(reply.detailText.size()));
        out.insert(out.end(), reply.detailText.begin(), reply.detailText.end());
    }
    return out;
}

MarketCategory MarketCategoryOfItemType(std::uint32_t itemType) {
    switch (itemType) {
        case 3:
            return MarketCategory::Weapon;
        case 5:
            return MarketCategory::Shield;
        case 4:
        case 6:
        case 13:
        case 15:
        case 16:
            return MarketCategory::Armour;
        case 9:
        case 10:
            return MarketCategory::SubAccessory;
        case 7:
        case 8:
        case 11:
        case 12:
        case 14:
        case 29:
            return MarketCategory::Accessory;
        default:
            return MarketCategory::Other;
    }
}

bool IsValidMarketPrice(std::uint64_t gold, std::uint64_t cash) {
    return (gold != 0 || cash != 0) && gold <= kMarketPriceMax && cash <= kMarketPriceMax;
}
