// Rows of the bulletin-board list, a board's post list and the T-Mail list.
#pragma once

#include <cstdint>
#include <string>

struct BoardRow {
    std::uint16_t id = 0;  // board id in the board list, else the post or mail id
    // Post list: non-zero marks the row; mail list: colour index of an unread mail, 0 when read; board list: 143.
    std::uint8_t mark = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::string author;  // empty in the board list
    std::string title;   // the board name in the board list
};
