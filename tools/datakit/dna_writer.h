// Writes `.DNA` animation definitions, the mirror of ParseDnaTable.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "client/data/sprites/dna_table.h"

// Counts are written as they are, so that a test can make files the reader must refuse (no definitions, blocks
// of more than 4096 frames); only what the fields cannot hold is refused: more than 255 blocks in a definition
// or 65535 frames in a block. The bytes the reader skips are 0.
bool WriteDnaTable(const DnaTable& table, std::vector<std::uint8_t>& out, std::string& error);
