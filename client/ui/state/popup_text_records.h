// The records and constants of popup_text.h without its functions, so that the interface state can hold them
// without including popup_text.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The wrapped lines of the one text last asked for, and the pop-up's widest line. The pointer handlers ask for the
// dialog's rectangle many times a frame and a paper text may be 64 KiB, so the answers are kept until the text,
// the width or the bitmap font changes. Only the functions below touch it.
struct PopupTextCache {
    std::string text;                    // the `popup_text` the answers belong to
    const std::uint8_t* font = nullptr;  // bitmap font bytes they were measured with
    std::size_t font_size = 0;
    bool widest_known = false;
    std::int64_t widest_line = 0;  // bitmap-font width of the widest line between line feeds
    std::int32_t wrap_width = -1;  // the width `lines` were wrapped to; -1 none yet
    std::vector<std::string> lines;
    std::uint64_t wraps = 0;  // texts actually wrapped so far; read by tests and the benchmark
};
