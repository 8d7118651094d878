// The records of the bulletin boards and T-Mail (boards.h) that the interface state holds, and the numbers of
// their requests and lists.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BoardRow {
    std::uint16_t id = 0;  // board id in the board list, else the post or mail id
    // Post list: non-zero marks the row; mail list: colour index of an unread mail, 0 when read; board list: 143.
    std::uint8_t mark = 0;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::string author;  // empty in the board list
    std::string title;   // the board name in the board list
    friend bool operator==(const BoardRow&, const BoardRow&) = default;
};

// The wrapped lines of the open post or mail, kept for the text and font they were made from: drawing and every
// drag motion ask for them, and wrapping a long post each time would cost more than a frame.
struct PostViewLayout {
    std::string source;                      // `post_text` the lines were made from
    std::array<std::int32_t, 128> widths{};  // the bitmap font's width of each ASCII byte they were measured with
    std::vector<std::string> lines;
    std::string text;  // the lines joined with "\n"
    bool valid = false;
};

// Request kinds of `board_request_type` (the command byte of client packet 0x3B).
inline constexpr std::uint8_t kBoardRequestBoards = 1;
inline constexpr std::uint8_t kBoardRequestPosts = 2;  // board 0: the T-Mail list
inline constexpr std::uint8_t kBoardRequestRead = 3;   // board 0: a mail
inline constexpr std::uint8_t kBoardRequestDelete = 5;
inline constexpr std::uint8_t kBoardRequestMark = 7;
inline constexpr std::uint8_t kBoardRequestAskToWrite = 8;
inline constexpr std::uint8_t kBoardRequestMail = 9;

inline constexpr std::size_t kBoardPageRows = 20;  // a full page; another may follow
inline constexpr std::uint64_t kBoardListVisible = 16;
inline constexpr std::uint8_t kBoardNameMark = 143;  // the colour index board names are drawn in
inline constexpr std::uint8_t kBoardRightsAskFirst = 6;
