// Entries of the online user list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t kUserListColumnCount = 5;

struct UserListEntry {
    std::uint8_t path = 0;    // 1..4 select columns 0..3, anything else the fifth
    std::uint8_t nation = 0;  // the filter value
    std::uint8_t star = 0;    // 0 none
    std::uint8_t icon = 0;    // with path and icon 1..4, a path icon
    std::uint8_t colour = 0;  // into `interface_colours`, for the name
    std::string name;
    std::uint64_t arrival = 0;  // position in the packet, the order when not sorted by name
};
