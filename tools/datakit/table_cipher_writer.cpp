/*
 * Spreads each table byte over two stored bytes and XORs the result with a 27-position key.
 */
#include "tools/datakit/table_cipher_writer.h"

std::vector<std::uint8_t> EncodeTableBlocks(std::span<const std::uint8_t> table, const TableKey& key) {
    const std::size_t blocks = (table.size() + 3) / 4;
    std::vector<std::uint8_t> stored(blocks * kTableCipherBlockSize, 0);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint8_t d[8] = {};
        for (std::size_t m = 0; m < 4; ++m) {
            const std::uint8_t value = b * 4 + m < table.size() ? table[b * 4 + m] : 0;
            // The odd bits go to the first half and the even bits to the second, both in reverse
            // byte order: 0xC3 splits into 0x82 and 0x41.
            d[3 - m] = static_cast<std::uint8_t>(value & 0xAA);
            d[7 - m] = static_cast<std::uint8_t>(value & 0x55);
        }
        std::size_t position = TableKeyStartPosition(b);
        for (std::size_t k = 0; k < 8; ++k) {
            stored[b * 8 + k] = static_cast<std::uint8_t>(d[k] ^ key[position]);
            // Steps one key position back, wrapping from 0 to 26.
            position = (position + 26) % 27;
        }
    }
    return stored;
}

std::vector<std::uint8_t> EncodeEncryptedTable(std::span<const std::uint8_t> table) {
    return EncodeTableBlocks(table, GetTableKey());
}
