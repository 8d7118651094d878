// Reads arbitrary bytes as each of the small interface files: an "RGBA" page (both size rules), CURSOR.TBL and
// the word macros of Str.res. An accepted page holds exactly its pixels; accepted macros are ten non-empty texts.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "client/data/interface/cursor_table.h"
#include "client/data/interface/rgba_page.h"
#include "client/data/interface/word_macro_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    for (const RgbaPageSize rule : {RgbaPageSize::Frame, RgbaPageSize::Any}) {
        ArgbImage page;
        std::string error;
        if (ParseRgbaPage(bytes, "PAGE.RGBA", rule, page, error)) {
            if (page.pixels.size() != std::size_t{page.width} * page.height) __builtin_trap();
            if (size != kRgbaPageHeaderSize + 4 * page.pixels.size()) __builtin_trap();
        } else if (error.empty()) {
            __builtin_trap();
        }
    }
    CursorTable table;
    if (ParseCursorTable(bytes, table) != (size >= kCursorTableSize)) __builtin_trap();
    if (GetCursorFrameCount(table.frame_count, 9) < 1 || GetCursorFrameMs(table.frame_ticks) < 1) __builtin_trap();
    WordMacroTexts texts;
    if (ReadWordMacros(bytes, texts)) {
        for (const std::string& text : texts) {
            if (text.empty()) __builtin_trap();
        }
    }
    return 0;
}
