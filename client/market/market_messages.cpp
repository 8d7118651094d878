/*
 * Encodes market requests, and both decodes and encodes market replies, keeping no state between
 * calls. The decoder moves one reader through the payload: each helper consumes its fields in wire
 * order and reports failure upward, so a single cut or wrong field ends the whole decode. The
 * field order of a reply is written out twice, in the decoder and in the builder, and the two must
 * change together. The category of an item type and the accepted price range are worked out here
 * as well.
 */
#include "client/market/market_messages.h"

#include <algorithm>

#include "common/byte_order.h"
#include "common/packet_reader.h"

namespace {

// Equals ItemDetail, the highest kind; a kind added to the enum is refused in replies until this
// rises with it.
constexpr std::uint8_t kKindMax = 10;
constexpr std::uint8_t kStatusMax = 3;

// A text of a reply: at most `limit` bytes, none of them 0.
bool ReadMarketText(PacketReader& reader, std::size_t length, std::size_t limit, std::string& text) {
    // The limit is tested before the text is read, so a seller announced with 121 bytes fails at
    // once. A zero byte can only be found afterwards, in the text already read.
    return length <= limit && ReadText(reader, length, text) && text.find('\0') == std::string::npos;
}

// A length byte (at most 120), then that many bytes.
bool ReadMarketString8(PacketReader& reader, std::string& text) {
    std::uint8_t length = 0;
    return ReadU8(reader, length) && ReadMarketText(reader, length, kMarketTextMax, text);
}

// A big-endian 16-bit length below 1024, then that many bytes.
bool ReadMarketString16(PacketReader& reader, std::string& text) {
    std::uint16_t length = 0;
    return ReadU16(reader, length) && ReadMarketText(reader, length, kMarketDetailMax, text);
}

bool ReadMarketRow(PacketReader& reader, std::uint8_t version, MarketListing& row) {
    if (!ReadU64(reader, row.listingId) || !ReadU64(reader, row.rowToken) || !ReadU32(reader, row.itemId) ||
        !ReadU16(reader, row.itemType) || !ReadU16(reader, row.look) || !ReadU8(reader, row.iconColour) ||
        !ReadU32(reader, row.quantity) || !ReadU32(reader, row.goldPrice) || !ReadU32(reader, row.cashPrice) ||
        !ReadU32(reader, row.rowValue) || !ReadU16(reader, row.rowTag) || !ReadMarketString8(reader, row.itemName) ||
        !ReadMarketString8(reader, row.seller)) {
        return false;
    }
    // Version 1 rows end here; expiresAt and rowStatus keep the zeros of the freshly made row.
    if (version == 1) return true;
    return ReadU64(reader, row.expiresAt) && ReadU8(reader, row.rowStatus) && row.rowStatus <= kMarketRowStatusMax;
}

void AppendText8(std::vector<std::uint8_t>& out, const std::string& text) {
    // The length is cut to 8 bits but the text is not: 300 bytes are written in full behind a
    // length byte of 44.
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

// The fields add up to 1+1+16+8+4+4+4+1+8+2 = 49 bytes. SendMarketPacket refuses any other size,
// so a field added or widened here needs kMarketRequestSize changed with it.
std::vector<std::uint8_t> BuildMarketRequest(const MarketRequest& request, const MarketRequestId& requestId) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(kMarketRequestSize);
    bytes.push_back(1);
    bytes.push_back(static_cast<std::uint8_t>(request.kind));
    bytes.insert(bytes.end(), requestId.begin(), requestId.end());
    AppendBe64(bytes, request.target);
    AppendBe32(bytes, request.quantity);
    AppendBe32(bytes, request.goldPrice);
    AppendBe32(bytes, request.cashPrice);
    bytes.push_back(request.option);
    AppendBe64(bytes, request.rowToken);
    AppendBe16(bytes, request.rowTag);
    return bytes;
}

bool ParseMarketReply(std::span<const std::uint8_t> payload, MarketReply& reply) {
    // The minimum is a version 1 reply with no rows and an empty message: 3 leading bytes, 16 of
    // id, 1 length byte, three 4-byte values and a 2-byte row count make 34.
    if (payload.size() < kMarketReplyMinSize || payload.size() > kMarketReplyMaxSize) return false;
    PacketReader reader = MakePacketReader(payload);
    // Fields gather in this local record and move to the caller only after the last check, so no
    // early return can leave a half-filled reply.
    MarketReply decoded;
    std::uint8_t version = 0;
    // Decoding stops at the first cut or wrong field: the result would be a refusal either way.
    if (!ReadU8(reader, version) || !ReadU8(reader, decoded.kind) || !ReadU8(reader, decoded.status)) return false;
    if (version < 1 || version > 2 || decoded.kind < 1 || decoded.kind > kKindMax || decoded.status > kStatusMax) {
        return false;
    }
    std::span<const std::uint8_t> id;
    if (!ReadBytes(reader, decoded.requestId.size(), id)) return false;
    std::copy(id.begin(), id.end(), decoded.requestId.begin());
    if (!ReadMarketString8(reader, decoded.message) || !ReadU32(reader, decoded.value1) ||
        !ReadU32(reader, decoded.value2) || !ReadU32(reader, decoded.value3)) {
        return false;
    }
    if (version == 2) {
        std::uint8_t member = 0;
        if (!ReadU8(reader, member) || member > 1 || !ReadU64(reader, decoded.serverTime)) return false;
        decoded.memberFlag = member == 1;
    }
    std::uint16_t count = 0;
    // The bound comes before the resize, so a count of 65,535 fails without making room for that
    // many rows.
    if (!ReadU16(reader, count) || count > kMarketRowsMax) return false;
    decoded.rows.resize(count);
    for (MarketListing& row : decoded.rows) {
        if (!ReadMarketRow(reader, version, row)) return false;
    }
    if (decoded.kind == static_cast<std::uint8_t>(MarketRequestKind::ItemDetail) && decoded.status == 0 &&
        !ReadMarketString16(reader, decoded.detailText)) {
        return false;
    }
    // Also catches a detail text sent where none belongs, such as behind a refused ItemDetail
    // reply, since the branch above did not consume it.
    if (RemainingBytes(reader) != 0) return false;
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

// Item types without a case of their own, 0 included, land in Other, so each row is found under
// exactly one category filter besides All.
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

// The 64-bit parameters let a price be tested before it is narrowed: 4,294,967,297 is refused
// here, while cut to 32 bits it would pass as 1.
bool IsValidMarketPrice(std::uint64_t gold, std::uint64_t cash) {
    return (gold != 0 || cash != 0) && gold <= kMarketPriceMax && cash <= kMarketPriceMax;
}
