// Writes SOBJ.TBL, the mirror of ParseStaticObjectTable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/maps/static_object_table.h"

// The count is written as it is (an empty table gives a file the reader refuses); an object of more than 127
// tiles does not fit its height byte and is refused. The bytes the reader skips are 0.
bool WriteStaticObjectTable(const StaticObjectTable& table, std::vector<std::uint8_t>& out, std::string& error);
