/*
 * Makes the mailbox preview rows once and returns the same constant array on each later call.
 * Senders and subjects are views, so no characters are copied, and the ids are filled in by
 * position after the rows are listed.
 */
#include "client/shell/preview/sample_page_data.h"

#include "client/ui/state/world_texts.h"

const std::array<SampleMailRow, 16>& GetSampleMailRows() {
    // Built on first use: the names live in another file, and a page may ask before anything else ran.
    static const std::array<SampleMailRow, 16> rows = [] {
        // The rows index this table up to 20, so it needs at least 21 names.
        const auto& names = kSampleUserListNames;
        constexpr std::string_view kTavri = "Tavri";
        std::array<SampleMailRow, 16> built = {{
            {0, 0, names[3], 9, 15, "mau beli Cash lagi donk"},
            {0, 0, names[7], 9, 14, "gimana cara beli Cash"},
            {0, 0, names[10], 9, 14, "cara membeli cash"},
            {0, 0, names[1], 9, 13, "wajah tanda tanya"},
            {0, 0, names[14], 9, 13, "mau beli gcash/ganti kelamin"},
            {0, 0, names[5], 9, 10, "Rally 6"},
            {0, 0, kTavri, 9, 8, "Broadcast Buletin"},
            {0, 0, names[18], 9, 4, "tiger PK"},
            {0, 0, names[12], 9, 1, "bug tombol 1"},
            {0, 0, names[12], 9, 1, "bug tombol 1"},
            {0, 0, names[0], 8, 24, names[20]},
            {0, 0, names[0], 8, 24, names[16]},
            {1, 0, kTavri, 8, 21, "Id Look Baju Item Wall"},
            {0, 0, names[9], 8, 18, "thanks"},
            {0, 0, names[2], 8, 14, "dmg rog"},
            {0, 0, kTavri, 8, 13, "Angka 32 Bit"},
        }};
        // Row 0 gets 96, row 12, the flagged one, 84 and row 15 gets 81.
        for (std::size_t row = 0; row < built.size(); ++row) built[row].id = static_cast<std::uint16_t>(96 - row);
        return built;
    }();
    return rows;
}
