/*
 * Finds the marker in the raw resource bytes and cuts what follows at each zero, filling a local
 * array first.
 */
#include "client/data/interface/word_macro_file.h"

#include <algorithm>

bool ReadWordMacros(std::span<const std::uint8_t> str_res, WordMacroTexts& texts) {
    const auto marker = std::search(str_res.begin(), str_res.end(), kWordMacroMarker.begin(), kWordMacroMarker.end());
    if (marker == str_res.end()) return false;
    WordMacroTexts found;
    auto at = marker;
    for (std::string& text : found) {
        const auto end = std::find(at, str_res.end(), std::uint8_t{0});
        // Two zeros in a row make an empty text, which refuses the whole set.
        if (end == str_res.end() || end == at) return false;
        text.assign(at, end);
        at = end + 1;
    }
    texts = std::move(found);
    return true;
}
