// The eight-to-four block code of the game's encrypted tables (item table, character-part tables, EFFECT.TBL):
// every 8 stored bytes XORed with a 27-byte key give 4 table bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

using TableKey = std::array<std::uint8_t, 27>;

inline constexpr std::size_t kTableCipherBlockSize = 8;

// The key of the item and character-part tables, rebuilt from its stored form.
const TableKey& GetTableKey();

// Key position at the start of block `block`.
std::size_t TableKeyStartPosition(std::uint64_t block);

// Decodes whole 8-byte blocks; false when the input is empty or not a multiple of 8 (the caller sets its text).
bool DecodeTableBlocks(std::span<const std::uint8_t> stored, const TableKey& key, std::vector<std::uint8_t>& out);

// The block decoder with the table key; "Ukuran TBL terenkripsi tidak valid." for a bad length.
bool DecodeEncryptedTable(std::span<const std::uint8_t> stored, std::vector<std::uint8_t>& out, std::string& error);
