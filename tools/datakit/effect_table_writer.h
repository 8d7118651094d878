// Writes EFFECT.TBL, the mirror of ParseEffectTable.
#pragma once

#include <cstdint>
#include <vector>

#include "client/data/sprites/effect_table.h"

// The table encoded with the effect key. Counts are written as they are, so a test can also make tables that the
// reader must refuse.
std::vector<std::uint8_t> WriteEffectTable(const EffectTable& table);
