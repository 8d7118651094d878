// Animation definitions: the parser, then frame and length look-ups over what it accepted.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/data/sprites/dna_table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    DnaTable table;
    std::string error;
    if (!ParseDnaTable(std::span(data, size), table, error)) return 0;
    const std::uint64_t count = GetDnaDefinitionCount(table);
    // The `<=` also asks for one definition past the last: a table of 3 is queried with d = 0 to
    // 3. The cap of 64 bounds the work per input, so larger tables are only sampled from the
    // front.
    for (std::uint64_t d = 0; d <= count && d < 64; ++d) {
        for (std::uint64_t block = 0; block < 4; ++block) {
            std::uint64_t frame = 0;
            std::uint16_t palette = 0;
            std::uint8_t flag = 0;
            // The last value is the largest 64-bit time, where adding even 1 wraps to 0.
            for (std::uint64_t time : {0ull, 1ull, 999ull, ~0ull}) {
                GetDnaFrameAt(table, d, block, time, frame, palette, flag);
            }
            GetDnaAnimationLength(table, d, block);
        }
    }
    return 0;
}
