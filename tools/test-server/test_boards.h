// The test server's bulletin boards and mailbox, one store per client so that every session starts from the same
// posts: board 7 "Pembaharuan" with 60 posts (ids 60..1, newest first, every tenth marked) served in pages of 20,
// board 8 "Acara" with posts 148, 147 and 146 whose rights byte is 6 (ask before writing) until the player asked
// once and 3 (write, delete, mark) after, and a mailbox with two unread and three read mails. It answers the board
// requests of client packet 0x3B: the board list, list pages (a first page on flag 0x7F, else the page after the
// last one sent), reading, deleting (board 8 and mail; the list comes again without it), mark toggles, the
// question before writing, which a notice form answers, and writing: a post on a board whose rights allow it and
// a sent mail are kept, newest first, so that the next list shows them (a mail goes into this client's own
// mailbox, whatever its recipient, unread); a refused post or a malformed one is answered with a notice.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "tools/test-server/server_packets.h"

inline constexpr std::uint16_t kTestNewsBoard = 7;
inline constexpr std::uint16_t kTestEventsBoard = 8;
inline constexpr std::uint8_t kTestUnreadMailColour = 143;

struct TestBoardPost {
    std::uint16_t id = 0;
    std::uint8_t mark = 0;
    std::string author;
    std::uint8_t month = 0;
    std::uint8_t day = 0;
    std::string title;
    std::string body;
};

struct TestBoardStore {
    std::vector<TestBoardPost> news;    // board 7, newest first
    std::vector<TestBoardPost> events;  // board 8
    std::vector<TestBoardPost> mails;   // board 0
    bool events_asked = false;          // board 8's rights turn from 6 to 3
    std::string writer;                 // the author of what this client writes
    std::uint16_t paged_board = 0;      // the list whose pages are being sent
    std::size_t next_row = 0;           // its first row not sent yet
};

TestBoardStore MakeTestBoardStore();

// The packets that answer one 0x3B payload (none for a request it does not take); `note` says what it did.
std::vector<ServerPacket> AnswerBoardRequest(TestBoardStore& store, std::span<const std::uint8_t> request,
                                             std::string& note);
