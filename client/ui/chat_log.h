// The chat log under the map view and the notice log beside the side panel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kChatLogLimit = 200;    // entries; the oldest is dropped
inline constexpr std::size_t kNoticeLogLimit = 100;  // display lines; the oldest is dropped

struct ChatLogEntry {
    std::uint64_t background_class = 0;  // band of the chat background behind the line: 0 normal, 1..3 highlighted
    std::uint8_t colour_index = 0;       // into `interface_colours`
    std::string text;
};
