// ARMA.IDX with its ARMA.DNA. The body-look and frame counts are taken from the index's own head (or one off),
// so that most inputs get past the count check to the records and the animation table.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/data/characters/armor_animation_table.h"
#include "common/byte_order.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    // Byte 0 picks how the counts are chosen, bytes 1 and 2 where the DNA ends and the index begins.
    const std::size_t split = 3 + std::min<std::size_t>(size - 3, std::size_t{data[1]} << 8 | data[2]);
    const std::span<const std::uint8_t> dna(data + 3, split - 3);
    const std::span<const std::uint8_t> index(data + split, size - split);
    std::uint64_t looks = index.size() >= 8 ? ReadLe32(index.data() + 4) : 0;
    std::uint64_t frames = index.size() >= 12 ? ReadLe32(index.data() + 8) : 0;
    if (data[0] & 1) looks += 1;
    if (data[0] & 2) frames -= 1;

    ArmorAnimationTable table;
    std::string error;
    if (LoadArmorAnimationIndex(table, dna, index, frames, looks, error)) {
        if (table.look_flags.size() != looks || table.head_attachments.size() != frames ||
            GetDnaDefinitionCount(table.animations) != looks) {
            __builtin_trap();
        }
    } else if (!table.look_flags.empty() || !table.head_attachments.empty()) {
        __builtin_trap();
    }
    return 0;
}
