// Lends a fuzz run's interface state a bitmap font file that every printable ASCII character is `advance` pixels
// wide in. The file is made once per width and swapped in and out: making or copying its quarter megabyte for every
// input would cost more than the run itself and keep AddressSanitizer's quarantine full of freed copies.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "client/ui/state/ui_state.h"
#include "tests/support/bitmap_font_file.h"

class LentFont {
public:
    LentFont(UiState& ui, std::uint16_t advance) : ui_(ui), file_(File(advance)) {
        ui_.glyph_cache.bitmap_font_file.swap(file_);
    }
    ~LentFont() { ui_.glyph_cache.bitmap_font_file.swap(file_); }
    LentFont(const LentFont&) = delete;
    LentFont& operator=(const LentFont&) = delete;

private:
    static std::vector<std::uint8_t>& File(std::uint16_t advance) {
        static std::map<std::uint16_t, std::vector<std::uint8_t>> files;
        auto [it, added] = files.try_emplace(advance);
        if (added) it->second = MakeFixedWidthBitmapFontFile(advance);
        return it->second;
    }

    UiState& ui_;
    std::vector<std::uint8_t>& file_;
};
