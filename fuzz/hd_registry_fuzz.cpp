// Feeds arbitrary bytes to the registry readers of an HD package (LOOKS.BIN, SALON.BIN, SALON2.BIN, NHEAD.BIN);
// the first byte picks the reader. The package pretends to hold the models 0..255 of every letter but the
// every seventh number, so that both found and missing models are reached.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/data/hd/hd_character_bank.h"
#include "common/ascii_case.h"

namespace {
const DatArchive& Package() {
    static const DatArchive package = [] {
        DatArchive archive;
        for (int letter = 0; letter <= kHdExpressionLetter; ++letter) {
            for (std::uint32_t number = 0; number < 256; ++number) {
                if (number % 7 == 6) continue;
                const std::string name = HdModelFileName(letter, number);
                archive.entries[LowerAscii(name)] = DatEntry{name, 0, 1};
            }
        }
        return archive;
    }();
    return package;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::span<const std::uint8_t> bytes(data + 1, size - 1);
    HdCharacterBank bank;
    std::string error;
    switch (data[0] % 4) {
        case 0:
            ParseHdLooksEntry(bytes, Package(), bank.look_map, error);
            break;
        case 1:
            ParseHdSalonEntry(bytes, Package(), bank.salon_map, error);
            break;
        case 2:
            ParseHdSalonCatalogEntry(bytes, Package(), bank.salon_face_count, bank.salon_hair_count, error);
            break;
        default:
            ParseHdHeadRigEntry(bytes, bank.head_rig, error);
            break;
    }
    return 0;
}
