// DRWORDER.TBL of the character data: for each body pose, the order in which the character's layers are drawn
// (four letters per record, each followed by ';').
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr std::size_t kDrawOrderRecordSize = 5;

// Replaces `orders` with the four letters of every record, in file order; empty on failure.
bool ParseDrawOrderTable(std::span<const std::uint8_t> bytes, std::vector<std::string>& orders, std::string& error);
