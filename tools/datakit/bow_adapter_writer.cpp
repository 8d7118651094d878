/*
 * Writes the grip offsets one after another, with no header or count.
 */
#include "tools/datakit/bow_adapter_writer.h"

std::vector<std::uint8_t> WriteBowGripOffsets(const BowGripOffsets& offsets) {
    std::vector<std::uint8_t> out;
    for (const PixelOffset& offset : offsets) AppendPixelOffsetLe(out, offset);
    return out;
}
