// Encodes tables with the eight-to-four block code, the mirror of DecodeTableBlocks.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "client/data/archives/table_cipher.h"

// Each 4 table bytes become one 8-byte block; a table whose length is not a multiple of 4 is padded with zero
// bytes first. The bits that the decoder drops are filled with zero.
std::vector<std::uint8_t> EncodeTableBlocks(std::span<const std::uint8_t> table, const TableKey& key);

// EncodeTableBlocks with the key of the item and character-part tables.
std::vector<std::uint8_t> EncodeEncryptedTable(std::span<const std::uint8_t> table);
