/*
 * Turns an armor animation table into the bytes of its two files. The index is assembled here as
 * tag, counts, look flags and attachments, while the animations go to WriteDnaTable.
 */
#include "tools/datakit/armor_animation_writer.h"

#include "common/byte_order.h"
#include "tools/datakit/dna_writer.h"

std::vector<std::uint8_t> WriteArmorIndex(const ArmorAnimationTable& table) {
    std::vector<std::uint8_t> out = {'A', 'R', 'A', '1'};
    AppendLe32(out, static_cast<std::uint32_t>(table.look_flags.size()));
    AppendLe32(out, static_cast<std::uint32_t>(table.head_attachments.size()));
    out.insert(out.end(), table.look_flags.begin(), table.look_flags.end());
    for (const ArmorHeadAttachment& attachment : table.head_attachments) {
        // Four bytes per attachment; each pose keeps only its low 16 bits.
        AppendLe16(out, static_cast<std::uint16_t>(attachment.head_pose));
        AppendLe16(out, static_cast<std::uint16_t>(attachment.equipment_pose));
    }
    return out;
}

bool WriteArmorAnimationFiles(const ArmorAnimationTable& table, std::vector<std::uint8_t>& dna,
                              std::vector<std::uint8_t>& index, std::string& error) {
    // Built first and unable to report an error, so the index is filled even when the call returns
    // false.
    index = WriteArmorIndex(table);
    return WriteDnaTable(table.animations, dna, error);
}
