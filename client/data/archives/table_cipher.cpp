/*
 * Decodes encrypted tables by XORing each 8-byte block with key bytes and merging the result into
 * 4 bytes. Each block's key position is computed from its number, so blocks decode independently.
 */
#include "client/data/archives/table_cipher.h"

#include "client/data/archives/format_keys.h"

const TableKey& GetTableKey() {
    static const TableKey key = [] {
        TableKey built = kTableKeyStored;
        // Works in place from left to right: stored a, b, c become a, a^b, a^b^c.
        for (std::size_t i = 1; i < built.size(); ++i) built[i] = static_cast<std::uint8_t>(built[i] ^ built[i - 1]);
        return built;
    }();
    return key;
}

std::size_t TableKeyStartPosition(std::uint64_t block) {
    // Unsigned arithmetic wraps modulo 2^32 before the remainder is taken.
    const std::uint32_t position = kTableKeyStart - static_cast<std::uint32_t>(4 * block);
    return position % 27u;
}

bool DecodeTableBlocks(std::span<const std::uint8_t> stored, const TableKey& key, std::vector<std::uint8_t>& out) {
    out.clear();
    if (stored.size() < kTableCipherBlockSize || stored.size() % kTableCipherBlockSize != 0) return false;
    const std::size_t blocks = stored.size() / kTableCipherBlockSize;
    out.resize(blocks * 4);
    for (std::size_t b = 0; b < blocks; ++b) {
        std::uint8_t d[8];
        std::size_t position = TableKeyStartPosition(b);
        for (std::size_t k = 0; k < 8; ++k) {
            d[k] = static_cast<std::uint8_t>(stored[b * 8 + k] ^ key[position]);
            // Adding 26 modulo 27 steps back by one without going negative: 5 becomes 4, and 0
            // becomes 26.
            position = (position + 26) % 27;
        }
        for (std::size_t m = 0; m < 4; ++m) {
            // Odd-numbered bits come from the first half of the block, even-numbered ones from the
            // second, both read in reverse: output byte 0 joins d[3] and d[7].
            out[b * 4 + m] = static_cast<std::uint8_t>((d[3 - m] & 0xAA) | (d[7 - m] & 0x55));
        }
    }
    return true;
}

bool DecodeEncryptedTable(std::span<const std::uint8_t> stored, std::vector<std::uint8_t>& out, std::string& error) {
    if (!DecodeTableBlocks(stored, GetTableKey(), out)) {
        error = "Ukuran TBL terenkripsi tidak valid.";
        return false;
    }
    return true;
}
