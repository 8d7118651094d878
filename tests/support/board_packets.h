// Payloads of server packet 0x31 for tests: the board list, list pages, posts and mails, and the notice form.
// Numbers are big-endian and texts carry a length byte, as the server writes them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/ui/dialogs/boards.h"

using BoardBytes = std::vector<std::uint8_t>;

inline void AppendBoardU16(BoardBytes& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

inline void AppendBoardText(BoardBytes& bytes, const std::string& text) {
    bytes.push_back(static_cast<std::uint8_t>(text.size()));
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// Sub-type 1: caption "Papan" and the boards.
inline BoardBytes BoardListPacket(const std::vector<std::pair<std::uint16_t, std::string>>& boards) {
    BoardBytes bytes{1};
    AppendBoardText(bytes, "Papan");
    bytes.push_back(static_cast<std::uint8_t>(boards.size()));
    for (const auto& [id, name] : boards) {
        AppendBoardU16(bytes, id);
        AppendBoardText(bytes, name);
    }
    return bytes;
}

// Sub-type 2 (post list) or, for board 0, 4 (mailbox) with the given rows.
inline BoardBytes BoardPagePacket(std::uint16_t board, std::uint8_t rights, const std::vector<BoardRow>& rows,
                                  const std::string& caption = "Acara") {
    BoardBytes bytes{static_cast<std::uint8_t>(board == 0 ? 4 : 2), rights};
    AppendBoardU16(bytes, board);
    AppendBoardText(bytes, caption);
    bytes.push_back(static_cast<std::uint8_t>(rows.size()));
    for (const BoardRow& row : rows) {
        bytes.push_back(row.mark);
        AppendBoardU16(bytes, row.id);
        AppendBoardText(bytes, row.author);
        bytes.push_back(row.month);
        bytes.push_back(row.day);
        AppendBoardText(bytes, row.title);
    }
    return bytes;
}

// Rows with ids from `first` down, `count` of them; every row with an id divisible by `marked_every` (0: none)
// carries mark `mark`.
inline std::vector<BoardRow> CountdownRows(std::uint16_t first, std::uint16_t count, std::uint16_t marked_every = 0,
                                           std::uint8_t mark = 1) {
    std::vector<BoardRow> rows;
    for (std::uint16_t i = 0; i < count; ++i) {
        BoardRow row;
        row.id = static_cast<std::uint16_t>(first - i);
        row.mark = marked_every != 0 && row.id % marked_every == 0 ? mark : 0;
        row.author = "Penjaga";
        row.month = 12;
        row.day = static_cast<std::uint8_t>(1 + row.id % 28);
        row.title = "Kabar " + std::to_string(row.id);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Sub-type 3 (post) or, for board 0, 5 (mail).
inline BoardBytes BoardPostPacket(bool mail, std::uint8_t rights, std::uint16_t id, const std::string& author,
                                  const std::string& title, const std::string& body) {
    BoardBytes bytes{static_cast<std::uint8_t>(mail ? 5 : 3), rights, 0};
    AppendBoardU16(bytes, id);
    AppendBoardText(bytes, author);
    bytes.push_back(12);
    bytes.push_back(13);
    AppendBoardText(bytes, title);
    AppendBoardU16(bytes, static_cast<std::uint16_t>(body.size()));
    bytes.insert(bytes.end(), body.begin(), body.end());
    return bytes;
}

// 3, 7, 1, n, the text, 7.
inline BoardBytes BoardNoticePacket(const std::string& text) {
    BoardBytes bytes{3, 7, 1};
    AppendBoardText(bytes, text);
    bytes.push_back(7);
    return bytes;
}
