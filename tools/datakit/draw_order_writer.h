// Writes DRWORDER.TBL, the mirror of ParseDrawOrderTable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Every order must be exactly four characters.
bool WriteDrawOrderTable(const std::vector<std::string>& orders, std::vector<std::uint8_t>& out, std::string& error);
