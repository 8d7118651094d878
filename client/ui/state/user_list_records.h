// The records and constants of user_list.h without its functions, so that the interface state can hold them
// without including user_list.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr std::size_t kUserListColumnCount = 5;
inline constexpr std::uint64_t kUserListVisibleRows = 15;

struct UserListEntry {
    std::uint8_t path = 0;    // 1..4 select columns 0..3, anything else the fifth
    std::uint8_t nation = 0;  // the filter value
    std::uint8_t star = 0;    // 0 none
    std::uint8_t icon = 0;    // with path and icon 1..4, a path icon
    std::uint8_t colour = 0;  // into `interface_colours`, for the name
    std::string name;
    std::uint64_t arrival = 0;  // position in the packet, the order when not sorted by name
    friend bool operator==(const UserListEntry&, const UserListEntry&) = default;
};

// The columns as last worked out, with what they were worked out from.
struct UserListColumnCache {
    bool valid = false;
    std::uint64_t revision = 0;  // `user_list_revision` they were made for
    const UserListEntry* entries = nullptr;
    std::size_t entry_count = 0;
    bool has_filter = false;
    std::uint8_t nation = 0;
    bool sort_by_name = false;
    std::array<std::vector<const UserListEntry*>, kUserListColumnCount> columns;
};
