/*
 * Serialises the table in a single pass: a definition count, then for each definition an 8-byte
 * head and its blocks, so every count stands before the data it measures.
 */
#include "tools/datakit/dna_writer.h"

#include "common/byte_order.h"

bool WriteDnaTable(const DnaTable& table, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    AppendLe32(out, static_cast<std::uint32_t>(table.definitions.size()));
    for (std::size_t k = 0; k < table.definitions.size(); ++k) {
        const DnaDefinition& definition = table.definitions[k];
        // The limit checks come before the counts are narrowed, since the cast would turn 256
        // blocks into 0. After a failure `out` still holds the bytes written so far.
        if (definition.blocks.size() > 0xFF) {
            error = "definition " + std::to_string(k) + " has more than 255 blocks";
            return false;
        }
        AppendLe32(out, definition.frame_base);
        out.push_back(static_cast<std::uint8_t>(definition.blocks.size()));
        out.push_back(0);
        AppendLe16(out, definition.palette);
        for (const std::vector<DnaFrame>& block : definition.blocks) {
            if (block.size() > 0xFFFF) {
                error = "definition " + std::to_string(k) + " has a block of more than 65535 frames";
                return false;
            }
            AppendLe16(out, static_cast<std::uint16_t>(block.size()));
            for (const DnaFrame& entry : block) {
                AppendLe16(out, entry.frame);
                AppendLe16(out, entry.duration);
                // Completes a 9-byte frame record: two 16-bit fields, then five bytes with the
                // flag in the middle.
                out.insert(out.end(), {0, 0, entry.flag, 0, 0});
            }
        }
    }
    return true;
}
