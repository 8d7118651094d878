// The records and constants of chat_log.h without its functions, so that the interface state can hold them
// without including chat_log.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kChatLogLimit = 200;    // entries; the oldest is dropped
inline constexpr std::size_t kNoticeLogLimit = 100;  // display lines; the oldest is dropped
inline constexpr std::size_t kLogVisibleLines = 5;
inline constexpr std::int32_t kNoticeWrapWidth = 180;
inline constexpr std::int32_t kNoticePixelSize = 6;
// The notice log draws its lines semibold; the wrap measures them in the same weight, so that they fit as drawn.
inline constexpr bool kNoticeRegular = false;

struct ChatLogEntry {
    std::uint64_t background_class = 0;  // band of the chat background behind the line: 0 normal, 1..3 highlighted
    std::uint8_t colour_index = 0;       // into `interface_colours`
    std::string text;
};
