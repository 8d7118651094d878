// Payloads of the NPC dialog packets 0x2F and 0x30 for tests: the short header (sprite portrait) or the long one
// (character portrait), the text, and what each form adds. Numbers are big-endian, as the server writes them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using NpcBytes = std::vector<std::uint8_t>;

inline constexpr std::uint32_t kTestNpcId = 0x12345678;

inline void AppendNpcU16(NpcBytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

inline void AppendNpcU32(NpcBytes& bytes, std::uint32_t value) {
    AppendNpcU16(bytes, static_cast<std::uint16_t>(value >> 16));
    AppendNpcU16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
}

inline void AppendNpcShort(NpcBytes& bytes, const std::string& text) {
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Form, variant, the id and a header that ends where the text starts: short headers (text at 15 or 21) carry the
// sprite portrait kind 1, look 0x8005, colour 3; long ones armour 0xFFFF with the fallback 40, state 1, face 7,
// hair 9, armour colour 5, weapon 12 in colour 2, no shield (0xFFFF). Navigation bytes go to `nav_at` when it is
// not 0. Then the text with its 16-bit length.
inline NpcBytes NpcHeadAndText(std::uint8_t form, std::uint8_t variant, std::size_t text_at, const std::string& text,
                               std::size_t nav_at = 0, std::uint8_t prev = 0, std::uint8_t next = 0,
                               std::uint32_t id = kTestNpcId) {
    NpcBytes bytes{form, variant};
    AppendNpcU32(bytes, id);
    bytes.resize(text_at, 0);
    if (text_at <= 21) {
        bytes[6] = 1;
        bytes[8] = 0x80;
        bytes[9] = 0x05;
        bytes[10] = 3;
    } else {
        bytes[7] = 0;
        bytes[8] = 40;
        bytes[9] = 1;
        bytes[14] = 7;
        bytes[16] = 9;
        bytes[19] = 0xFF;
        bytes[20] = 0xFF;
        bytes[21] = 5;
        bytes[23] = 12;
        bytes[24] = 2;
        bytes[25] = 0xFF;
        bytes[26] = 0xFF;
    }
    if (nav_at != 0) {
        bytes[nav_at] = prev;
        bytes[nav_at + 1] = next;
    }
    AppendNpcU16(bytes, static_cast<std::uint16_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
    return bytes;
}

// Packet 0x2F, form 0, 1: a menu with the short header; every option is followed by the bytes 0, 1.
inline NpcBytes NpcMenuPacket(const std::string& text, const std::vector<std::string>& options,
                              std::size_t text_at = 15) {
    NpcBytes bytes = NpcHeadAndText(0, 1, text_at, text);
    bytes.push_back(static_cast<std::uint8_t>(options.size()));
    for (const std::string& option : options) {
        AppendNpcShort(bytes, option);
        bytes.push_back(0);
        bytes.push_back(1);
    }
    return bytes;
}

// Packet 0x30, form 2, 2: a menu with navigation bytes (short header: nav at 19, text at 21).
inline NpcBytes NpcPageMenuPacket(const std::string& text, const std::vector<std::string>& options, std::uint8_t prev,
                                  std::uint8_t next) {
    NpcBytes bytes = NpcHeadAndText(2, 2, 21, text, 19, prev, next);
    bytes.push_back(static_cast<std::uint8_t>(options.size()));
    for (const std::string& option : options) AppendNpcShort(bytes, option);
    return bytes;
}

// Packet 0x30, form 0, 1: a text page.
inline NpcBytes NpcPagePacket(const std::string& text, std::uint8_t prev, std::uint8_t next) {
    return NpcHeadAndText(0, 1, 21, text, 19, prev, next);
}

// Packet 0x2F, form 3, 3: a question; `ignored` puts the ignored byte before the second text, `footer` the bytes
// 0x00 0x4C after it.
inline NpcBytes NpcInputPacket(const std::string& question, const std::string& second, bool ignored, bool footer,
                               std::uint8_t ignored_value = 0) {
    NpcBytes bytes = NpcHeadAndText(3, 3, 15, question);
    bytes.push_back(static_cast<std::uint8_t>(second.size()));
    if (ignored) bytes.push_back(ignored_value);
    bytes.insert(bytes.end(), second.begin(), second.end());
    if (footer) {
        bytes.push_back(0x00);
        bytes.push_back(0x4C);
    }
    return bytes;
}

struct TestBuyRow {
    std::uint16_t icon = 0;
    std::uint8_t colour = 0;
    std::uint32_t price = 0;
    std::string name;
    std::string detail;
};

// Packet 0x2F, form 4, 2: a buy list; the long header (text at 55) ends with `tail` (four zero bytes by rule).
inline NpcBytes NpcBuyPacket(const std::string& text, const std::vector<TestBuyRow>& rows, bool long_header = false,
                             const NpcBytes& tail = {0, 0, 0, 0}, std::uint16_t count_override = 0) {
    NpcBytes bytes = NpcHeadAndText(4, 2, long_header ? 55 : 15, text);
    bytes.push_back(0);
    bytes.push_back(0);
    AppendNpcU16(bytes, count_override != 0 ? count_override : static_cast<std::uint16_t>(rows.size()));
    for (const TestBuyRow& row : rows) {
        AppendNpcU16(bytes, row.icon);
        bytes.push_back(row.colour);
        AppendNpcU32(bytes, row.price);
        AppendNpcShort(bytes, row.name);
        AppendNpcShort(bytes, row.detail);
    }
    if (long_header) bytes.insert(bytes.end(), tail.begin(), tail.end());
    return bytes;
}

// Packet 0x2F, form 5, 4: a sell list of inventory slots; the long header ends with three zero bytes.
inline NpcBytes NpcSellPacket(const std::string& text, const std::vector<std::uint8_t>& slots,
                              bool long_header = false) {
    NpcBytes bytes = NpcHeadAndText(5, 4, long_header ? 55 : 15, text);
    bytes.push_back(0);
    bytes.push_back(0);
    bytes.push_back(static_cast<std::uint8_t>(slots.size()));
    bytes.insert(bytes.end(), slots.begin(), slots.end());
    if (long_header) bytes.insert(bytes.end(), 3, 0);
    return bytes;
}

// `count` buy rows named "Barang 0", "Barang 1", ...
inline std::vector<TestBuyRow> NumberedBuyRows(std::size_t count) {
    std::vector<TestBuyRow> rows;
    for (std::size_t i = 0; i < count; ++i) {
        rows.push_back({static_cast<std::uint16_t>(0xC000 + i % 40), static_cast<std::uint8_t>(i % 3),
                        static_cast<std::uint32_t>(10 * (i + 1)), "Barang " + std::to_string(i), ""});
    }
    return rows;
}
